// SPDX-License-Identifier: MIT
// mnk-view: what mnk's fixed output cannot say. Reads a dialogue input as mnk
// reads it, and shows how many digits of each printed coefficient are right,
// how well the fit fits, and a picture of it.
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "view/advice.h"
#include "view/analysis.h"
#include "view/json_report.h"
#include "view/svg_plot.h"
#include "view/terminal.h"
#include "view/terminal_plot.h"
#include "view/text_report.h"

#ifndef MNK_VERSION
#error "MNK_VERSION must give the project's version"
#endif

namespace {

constexpr int ExitDone = 0, ExitMnkFails = 1, ExitUsage = 2, ExitTooFewDigits = 3;
constexpr int DefaultColumns = 72;

const char Usage[] =
    "Usage: mnk-view [OPTIONS] [FILE]\n"
    "Reads the input of an mnk dialogue (FILE, or standard input when FILE is\n"
    "absent or -), fits it as mnk does and sets mnk's coefficients against the\n"
    "exact least-squares solution: the correct digits of each, the residuals,\n"
    "the condition of the normal matrix, a verdict, and a plot.\n"
    "\n"
    "  --json            write the facts as one JSON object instead of the report\n"
    "  --svg FILE        also write the picture as an SVG file\n"
    "  --write-advice FILE  write the first proposal (centred, rescaled, lower\n"
    "                    degree) as a dialogue input that mnk reads\n"
    "  --ascii           draw the terminal plot with plain characters\n"
    "  --no-plot         leave the terminal plot out\n"
    "  --width N         draw the terminal plot N columns wide\n"
    "  --min-digits N    exit with status 3 when a coefficient has fewer than N\n"
    "                    correct digits\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 mnk fails on the input, 2 usage error or unreadable\n"
    "file, 3 fewer correct digits than --min-digits asks for.\n";

struct Options {
  bool Json = false, Ascii = false, Plot = true;
  std::string Svg;
  std::string Advice;  // --write-advice: where the proposal goes
  int Width = 0;       // 0: the terminal's, or DefaultColumns
  int MinDigits = -1;  // -1: no minimum
  std::string File = "-";
};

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
  enum { Json = 256, Svg, Ascii, NoPlot, Width, MinDigits, Help, Version, WriteAdvice };
  static const option longOptions[] = {{"json", no_argument, nullptr, Json},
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
        std::fputs(Usage, stdout);
        return ExitDone;
      case Version:
        std::printf("mnk-view %s\n", MNK_VERSION);
        return ExitDone;
      case WriteAdvice:
        o.Advice = optarg;
        break;
      default:
        return UsageError(std::string("unknown option or missing argument: ") + argv[optind - 1]);
    }
  }
  if (argc - optind > 1) return UsageError("more than one FILE");
  if (argc - optind == 1) o.File = argv[optind];
  return -1;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

int ExitStatus(const Summary& s, const Options& o) {
  if (s.Failure) return ExitMnkFails;
  if (o.MinDigits < 0) return ExitDone;
  const bool known = s.Solved && !s.Singular;
  return known && s.WeakestDigits >= o.MinDigits ? ExitDone : ExitTooFewDigits;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int status = ParseOptions(argc, argv, o); status >= 0) return status;
  const int fd = o.File == "-" ? 0 : ::open(o.File.c_str(), O_RDONLY);
  if (fd < 0) {
    std::fprintf(stderr, "mnk-view: cannot open %s: %s\n", o.File.c_str(), std::strerror(errno));
    return ExitUsage;
  }
  ViewInput input(fd);
  const Summary s = Summarise(input);
  if (fd != 0) ::close(fd);
  if (input.Error() != 0) {  // a directory, say: it opens, but cannot be read
    std::fprintf(stderr, "mnk-view: cannot %s %s: %s\n",
                 input.FailedAtFirstRead() ? "open" : "read", o.File.c_str(),
                 std::strerror(input.Error()));
    return ExitUsage;
  }
  if (!o.Svg.empty() && !WriteFile(o.Svg, RenderSvg(s))) {
    std::fprintf(stderr, "mnk-view: cannot write %s: %s\n", o.Svg.c_str(), std::strerror(errno));
    return ExitUsage;
  }
  if (!o.Advice.empty()) {
    const std::optional<std::string> advice = FirstProposal(s);
    if (!advice) {
      std::fprintf(stderr, "mnk-view: no proposal to write to %s\n", o.Advice.c_str());
    } else if (!WriteFile(o.Advice, *advice)) {
      std::fprintf(stderr, "mnk-view: cannot write %s: %s\n", o.Advice.c_str(),
                   std::strerror(errno));
      return ExitUsage;
    }
  }
  std::string out;
  if (o.Json) {
    out = JsonReport(s);
  } else {
    out = TextReport(s);
    if (o.Plot) {
      PlotOptions plot;
      plot.Columns = o.Width != 0 ? o.Width : TerminalColumns(1, DefaultColumns);
      plot.Ascii = o.Ascii;
      plot.Colour = IsTerminal(1) && std::getenv("NO_COLOR") == nullptr;
      out += "\n" + RenderTerminalPlot(s, plot);
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return ExitUsage;
  return ExitStatus(s, o);
}
