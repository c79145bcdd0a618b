// SPDX-License-Identifier: MIT
// mnk-view: what mnk's fixed output cannot say. Reads a dialogue input as mnk
// reads it, and shows how many digits of each printed coefficient are right,
// how well the fit fits, and a picture of it; for many inputs, one report
// (or JSON line, or summary line) after another.
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "view/assess.h"
#include "view/files.h"
#include "view/json_report.h"
#include "view/standard_streams.h"
#include "view/summarise.h"
#include "view/summary_line.h"
#include "view/svg_plot.h"
#include "view/terminal.h"
#include "view/terminal_plot.h"
#include "view/text_report.h"

#ifndef MNK_VERSION
#error "MNK_VERSION must give the project's version"
#endif

namespace {

constexpr int ExitDone = 0, ExitMnkFails = 1, ExitUsage = 2, ExitTooFewDigits = 3,
              ExitNotWritten = 4;
constexpr int DefaultColumns = 72;

const char Usage[] =
    "Usage: mnk-view [OPTIONS] [FILE...]\n"
    "Reads the input of an mnk dialogue (FILE, or standard input when FILE is\n"
    "absent or -), fits it as mnk does and sets mnk's coefficients against the\n"
    "exact least-squares solution: the correct digits of each, the residuals,\n"
    "the condition of the normal matrix, a verdict, and a plot. Given several\n"
    "FILEs, it reports on each in turn, headed by its name.\n"
    "\n"
    "  --json            write the facts as one JSON object instead of the report;\n"
    "                    for several FILEs one a line, each with its \"file\"\n"
    "  --summary         write one line per FILE: name, points, degree, the\n"
    "                    weakest coefficient's digits and printed field's, verdict\n"
    "  --svg FILE        also write the picture as an SVG file (one input only)\n"
    "  --write-advice FILE  write the first proposal (centred, rescaled, lower\n"
    "                    degree) as a dialogue input that mnk reads (one input only)\n"
    "  --ascii           draw the terminal plot with plain characters\n"
    "  --no-plot         leave the terminal plot out\n"
    "  --width N         draw the terminal plot N columns wide\n"
    "  --min-digits N    exit with status 3 when a coefficient has fewer than N\n"
    "                    correct digits\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 mnk fails on the input, 2 usage error or unreadable\n"
    "file, 3 fewer correct digits than --min-digits asks for, 4 standard output,\n"
    "the SVG or the advice could not be written (for a reader that has gone,\n"
    "nothing is said); for several FILEs the highest of theirs.\n";

struct Options {
  bool Json = false, Lines = false, Ascii = false, Plot = true;  // Lines: --summary
  std::string Svg;
  std::string Advice;              // --write-advice: where the proposal goes
  int Width = 0;                   // 0: the terminal's, or DefaultColumns
  int MinDigits = -1;              // -1: no minimum
  std::vector<std::string> Files;  // as given; "-" (standard input) when none is
  bool Many() const { return Files.size() > 1; }
};

// Standard output, written whole or not at all from its first fault on: the
// fault is said once, and nothing more is tried. A reader that has gone
// (a pipe closed early, as by head) is not said: whoever closed it wanted
// no more.
class StandardOutput {
 public:
  bool Write(const std::string& text) {
    if (error_ != 0) return false;
    error_ = WriteStandardOutput(text.data(), text.size());
    if (error_ != 0 && error_ != EPIPE)
      std::fprintf(stderr, "mnk-view: cannot write standard output: %s\n", std::strerror(error_));
    return error_ == 0;
  }
  bool Failed() const { return error_ != 0; }

 private:
  int error_ = 0;
};

StandardOutput Out;

int Written(const std::string& text) {
  return Out.Write(text) ? ExitDone : ExitNotWritten;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "mnk-view: %s\nTry 'mnk-view --help'.\n", message.c_str());
  return ExitUsage;
}

bool ParseCount(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

// Parses the command line; returns -1 to go on, or the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
  enum { Json = 256, Lines, Svg, Ascii, NoPlot, Width, MinDigits, Help, Version, WriteAdvice };
  static const option longOptions[] = {{"json", no_argument, nullptr, Json},
                                       {"summary", no_argument, nullptr, Lines},
                                       {"svg", required_argument, nullptr, Svg},
                                       {"ascii", no_argument, nullptr, Ascii},
                                       {"no-plot", no_argument, nullptr, NoPlot},
                                       {"width", required_argument, nullptr, Width},
                                       {"min-digits", required_argument, nullptr, MinDigits},
                                       {"help", no_argument, nullptr, Help},
                                       {"version", no_argument, nullptr, Version},
                                       {"write-advice", required_argument, nullptr, WriteAdvice},
                                       {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
    switch (c) {
      case Json:
        o.Json = true;
        break;
      case Lines:
        o.Lines = true;
        break;
      case Svg:
        o.Svg = optarg;
        break;
      case Ascii:
        o.Ascii = true;
        break;
      case NoPlot:
        o.Plot = false;
        break;
      case Width:
        if (!ParseCount(optarg, 30, 1000, o.Width)) return UsageError("--width takes 30 to 1000");
        break;
      case MinDigits:
        if (!ParseCount(optarg, 0, 17, o.MinDigits))
          return UsageError("--min-digits takes 0 to 17");
        break;
      case Help:
        return Written(Usage);
      case Version:
        return Written("mnk-view " MNK_VERSION "\n");
      case WriteAdvice:
        o.Advice = optarg;
        break;
      default:
        return UsageError(std::string("unknown option or missing argument: ") + argv[optind - 1]);
    }
  }
  o.Files.assign(argv + optind, argv + argc);
  if (o.Files.empty()) o.Files.push_back("-");
  if (o.Json && o.Lines) return UsageError("--json and --summary exclude each other");
  // One picture file cannot hold the pictures of several inputs.
  if (o.Many() && !o.Svg.empty()) return UsageError("--svg takes a single FILE");
  if (o.Many() && !o.Advice.empty()) return UsageError("--write-advice takes a single FILE");
  return -1;
}

// A file written beside the report must not be an input (it would be lost
// before it is read) nor the other such file.
int RefuseOverwrites(const Options& o) {
  struct Written {
    const char* option;
    const std::string& path;
  };
  const Written written[] = {{"--svg", o.Svg}, {"--write-advice", o.Advice}};
  for (const Written& w : written) {
    if (w.path.empty()) continue;
    const std::optional<FileIdentity> target = IdentityOfPath(w.path);
    if (!target) continue;
    for (const std::string& file : o.Files) {
      const std::optional<FileIdentity> input =
          file == "-" ? IdentityOfDescriptor(0) : IdentityOfPath(file);
      if (input == target) {
        std::fprintf(stderr, "mnk-view: %s %s would overwrite the input %s\n", w.option,
                     w.path.c_str(), file == "-" ? "(standard input)" : file.c_str());
        return ExitUsage;
      }
    }
  }
  if (!o.Svg.empty() && !o.Advice.empty()) {
    const std::optional<FileIdentity> svg = IdentityOfPath(o.Svg);
    if (o.Svg == o.Advice || (svg && svg == IdentityOfPath(o.Advice)))
      return UsageError("--svg and --write-advice name the same file");
  }
  return -1;
}

// A file that cannot be opened or read: said on standard error.
int CannotUse(const char* what, const std::string& file, int error) {
  std::string reason = std::strerror(error);
  if (error == NoFifoWriter)
    reason = "no writer opened it within " + std::to_string(FifoWriterWait) + " seconds";
  if (error == FifoNotReadable) reason = "a FIFO is not read in this build";
  std::fprintf(stderr, "mnk-view: cannot %s %s: %s\n", what, file.c_str(), reason.c_str());
  return ExitUsage;
}

// A file beside the report that cannot be written: said, and the report is
// still written.
int CannotWrite(const std::string& file, int error) {
  std::fprintf(stderr, "mnk-view: cannot write %s: %s\n", file.c_str(), std::strerror(error));
  return ExitNotWritten;
}

int ExitStatus(const Summary& s, const Assessment& a, const Options& o) {
  if (s.Failure) return ExitMnkFails;
  if (o.MinDigits < 0) return ExitDone;
  return a.DigitsKnown && s.WeakestDigits >= o.MinDigits ? ExitDone : ExitTooFewDigits;
}

// The report of one input in the form asked for.
std::string Report(const Summary& s, const Assessment& a, const Options& o, const std::string& file,
                   size_t nameWidth) {
  if (o.Lines) return SummaryLine(s, a, file, nameWidth);
  if (o.Json) return o.Many() ? JsonLine(s, a, file) : JsonReport(s, a);
  std::string out = o.Many() ? "==> " + file + " <==\n" : "";
  out += TextReport(s, a);
  if (o.Plot) {
    PlotOptions plot;
    plot.Columns = o.Width != 0 ? o.Width : TerminalColumns(1, DefaultColumns);
    plot.Ascii = o.Ascii;
    plot.Colour = IsTerminal(1) && std::getenv("NO_COLOR") == nullptr;
    out += "\n" + RenderTerminalPlot(s, plot);
  }
  return out;
}

// Reads, summarises and reports one input; returns its exit status.
// `first`: no report has been written before this one.
int ViewFile(const std::string& file, const Options& o, size_t nameWidth, bool& first) {
  // 1. The summary and its judgement, or why the file cannot be read.
  OpenedInput opened;
  if (file == "-") {
    opened.Fd = 0;
  } else if (const int error = OpenInput(file, opened); error != 0) {
    return CannotUse("open", file, error);
  }
  ViewInput input(opened.Fd, std::move(opened.FirstBytes));
  const Summary s = Summarise(input);
  if (opened.Fd != 0) ::close(opened.Fd);
  if (input.Error() != 0)  // a directory, say: it opens, but cannot be read
    return CannotUse(input.FailedAtFirstRead() ? "open" : "read", file, input.Error());
  const Assessment a = Assess(s);
  // 2. The files beside the report: one that cannot be written is said, and
  // the report still follows.
  int status = ExitStatus(s, a, o);
  if (!o.Svg.empty())
    if (const int error = ReplaceFile(o.Svg, RenderSvg(s)); error != 0)
      status = std::max(status, CannotWrite(o.Svg, error));
  if (!o.Advice.empty()) {
    if (!a.FirstProposal) {
      std::fprintf(stderr, "mnk-view: no proposal to write to %s\n", o.Advice.c_str());
    } else if (const int error = ReplaceFile(o.Advice, ProposalInput(s, *a.FirstProposal));
               error != 0) {
      status = std::max(status, CannotWrite(o.Advice, error));
    }
  }
  // 3. The report; text reports of several files stand a blank line apart.
  std::string out = Report(s, a, o, file, nameWidth);
  if (!first && o.Many() && !o.Json && !o.Lines) out.insert(0, "\n");
  first = false;
  return Out.Write(out) ? status : ExitNotWritten;
}

}  // namespace

int main(int argc, char** argv) {
  SetAsideWriteSignals();
  Options o;
  if (const int status = ParseOptions(argc, argv, o); status >= 0) return status;
  if (const int status = RefuseOverwrites(o); status >= 0) return status;
  size_t nameWidth = NameWidth("file");
  for (const std::string& file : o.Files) nameWidth = std::max(nameWidth, NameWidth(file));
  if (o.Lines && !Out.Write(SummaryHeader(nameWidth))) return ExitNotWritten;
  // Every file is done, whatever the ones before it gave, until standard
  // output fails; the status is the highest.
  int status = ExitDone;
  bool first = true;
  for (const std::string& file : o.Files) {
    status = std::max(status, ViewFile(file, o, nameWidth, first));
    if (Out.Failed()) break;
  }
  return status;
}
