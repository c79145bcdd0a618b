// SPDX-License-Identifier: MIT
// Runs the built mnk-view: exit statuses, its messages, the JSON keys scripts
// rely on, many files at once, and, over every shared vector, the same fields
// and failures as the built mnk itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "program_run.h"

namespace {

ProgramRun View(const std::vector<std::string>& args, const std::string& input = "") {
  return RunProgram(MNK_VIEW_BINARY, input, StdinMode::Bytes, StdoutMode::Pipe, args);
}

std::string Example(const std::string& name) {
  return std::string(MNK_EXAMPLE_DIR) + "/" + name + ".in";
}

struct StatusCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string outStart;  // what standard output starts with
  std::string err;       // standard error, exactly
};

TEST(ViewProgram, ExitStatusesAndMessages) {
  const StatusCase cases[] = {
      {"a fit from a file", {Example("typical-lf")}, "", 0, "mnk-view: 3 points, degree 1\n\n", ""},
      {"standard input by -",
       {"-", "--no-plot"},
       "1\n2 3\n0\n",
       0,
       "mnk-view: 1 point, degree 0\n",
       ""},
      {"standard input when FILE is absent", {}, "1\n2 3\n0\n", 0, "mnk-view: 1 point", ""},
      {"mnk fails on the input",
       {Example("repeated-abscissa")},
       "",
       1,
       "mnk-view: 2 points, degree 1\n\nmnk fails on this input. Its report: EInvalidOp: Invalid "
       "floating point operation.\n",
       ""},
      {"malformed number",
       {"--no-plot"},
       "1\n1,5 2\n0\n",
       1,
       "mnk-view: 1 point, degree 0\n\n"
       "mnk fails on this input. Its report: EInOutError: Invalid numeric input.\n"
       "The malformed number: \"1,5\" at line 2, column 1.\n",
       ""},
      {"fewer digits than asked for",
       {"--min-digits", "6", Example("large-abscissas")},
       "",
       3,
       "mnk-view: 11 points, degree 3\n",
       ""},
      {"as many digits as asked for",
       {"--min-digits", "17", Example("typical-crlf")},
       "",
       0,
       "mnk-view: 3 points",
       ""},
      {"a failure outranks the digits",
       {"--min-digits", "6", Example("repeated-abscissa")},
       "",
       1,
       "mnk-view: 2 points",
       ""},
      {"missing file",
       {"/nonexistent/input"},
       "",
       2,
       "",
       "mnk-view: cannot open /nonexistent/input: No such file or directory\n"},
      {"a directory", {"/"}, "", 2, "", "mnk-view: cannot open /: Is a directory\n"},
      {"unwritable SVG: said, and the report still written",
       {"--svg", "/nonexistent/fit.svg", Example("typical-lf")},
       "",
       4,
       "mnk-view: 3 points, degree 1\n\n",
       "mnk-view: cannot write /nonexistent/fit.svg: No such file or directory\n"},
      {"unknown option",
       {"--bogus"},
       "",
       2,
       "",
       "mnk-view: unknown option or missing argument: --bogus\nTry 'mnk-view --help'.\n"},
      {"digits out of range",
       {"--min-digits", "18"},
       "",
       2,
       "",
       "mnk-view: --min-digits takes 0 to 17\nTry 'mnk-view --help'.\n"},
      {"two files, neither there: each is said, the status is 2",
       {"/nonexistent/a", "/nonexistent/b"},
       "",
       2,
       "",
       "mnk-view: cannot open /nonexistent/a: No such file or directory\n"
       "mnk-view: cannot open /nonexistent/b: No such file or directory\n"},
      {"one picture file for several inputs",
       {"--svg", "fit.svg", "a", "b"},
       "",
       2,
       "",
       "mnk-view: --svg takes a single FILE\nTry 'mnk-view --help'.\n"},
      {"JSON and summary lines at once",
       {"--json", "--summary", Example("typical-lf")},
       "",
       2,
       "",
       "mnk-view: --json and --summary exclude each other\nTry 'mnk-view --help'.\n"},
      {"version", {"--version"}, "", 0, "mnk-view " MNK_VERSION "\n", ""},
      {"help", {"--help"}, "", 0, "Usage: mnk-view [OPTIONS] [FILE...]\n", ""},
  };
  for (const StatusCase& c : cases) {
    const ProgramRun run = View(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << c.name << "\n" << run.out;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

TEST(ViewProgram, ReadsOnlyAsFarAsMnkReads) {
  // An endless stream whose count is malformed: mnk stops after the count's
  // line, and so must the view, instead of reading the stream to its end.
  const std::string command =
      "yes 1,5 | timeout 20 '" + std::string(MNK_VIEW_BINARY) + "' --json >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);  // mnk's failure, not the timeout's 124
}

TEST(ViewProgram, JsonKeysScriptsRelyOn) {
  const ProgramRun run = View({"--json", Example("large-abscissas")});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j.at("points"), 11);
  EXPECT_EQ(j.at("degree"), 3);
  ASSERT_EQ(j.at("coefficients").size(), 4u);
  const nlohmann::json& a0 = j.at("coefficients").at(0);
  EXPECT_EQ(a0.at("power"), 0);
  EXPECT_EQ(a0.at("field"), "1635349.03346318");
  EXPECT_TRUE(a0.at("mnk").is_number_float());
  // The exact coefficient rounded to the nearest double, read back exactly.
  char hex[40];
  std::snprintf(hex, sizeof hex, "%a", a0.at("exact").get<double>());
  EXPECT_STREQ(hex, "0x1.e4876539a4babp+20");
  for (const nlohmann::json& row : j.at("coefficients")) EXPECT_EQ(row.at("digits"), 0);
  EXPECT_TRUE(j.at("condition").is_number());
  EXPECT_TRUE(j.at("failure").is_null());
  EXPECT_NE(j.at("verdict").get<std::string>().find("Centre the abscissas"), std::string::npos);

  const ProgramRun failed = View({"--json", Example("repeated-abscissa")});
  EXPECT_EQ(failed.status, 1);
  const nlohmann::json f = nlohmann::json::parse(failed.out);
  EXPECT_EQ(f.at("failure").at("class"), "EInvalidOp");
  EXPECT_EQ(f.at("failure").at("message"), "Invalid floating point operation.");
  EXPECT_TRUE(f.at("condition").is_null());
  EXPECT_TRUE(f.at("coefficients").empty());
}

// ---- output faults

// A scratch folder of its own, removed at the end of the test.
struct ScratchFolder {
  std::filesystem::path path;
  explicit ScratchFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  // The names in the folder, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct OutputFaultCase {
  const char* name;
  std::vector<std::string> args;
  StdoutMode mode;
  int status;
  std::string err;  // exactly
  // What standard output gets: the whole report as it is without the
  // fault, or nothing (a refusal, or an output that takes nothing).
  bool wholeReport;
};

TEST(ViewOutputFaults, EachSaidWithItsFileAndStatus) {
  const ScratchFolder folder("mnk-view-faults");
  const std::string typical = Example("typical-lf"), weak = Example("large-abscissas");
  const std::string input = folder / "input.in", other = folder / "other.svg";
  std::filesystem::copy_file(weak, input);
  WriteBytes(other, "the other picture");
  const std::string stdoutFull =
      "mnk-view: cannot write standard output: No space left on device\n";
  const OutputFaultCase cases[] = {
      {"/dev/full, a short report (below any buffer)",
       {"--no-plot", typical},
       StdoutMode::Full,
       4,
       stdoutFull,
       false},
      {"/dev/full, a long report", {weak}, StdoutMode::Full, 4, stdoutFull, false},
      {"/dev/full, JSON", {"--json", weak}, StdoutMode::Full, 4, stdoutFull, false},
      {"/dev/full, JSON Lines: said once",
       {"--json", typical, weak},
       StdoutMode::Full,
       4,
       stdoutFull,
       false},
      {"/dev/full, the summary's header: said once",
       {"--summary", typical, weak},
       StdoutMode::Full,
       4,
       stdoutFull,
       false},
      {"/dev/full, the help", {"--help"}, StdoutMode::Full, 4, stdoutFull, false},
      {"closed standard output",
       {weak},
       StdoutMode::Closed,
       4,
       "mnk-view: cannot write standard output: Bad file descriptor\n",
       false},
      {"a reader that has gone: quiet, not a success",
       {weak, typical},
       StdoutMode::ReaderGone,
       4,
       "",
       false},
      {"a file-size limit on standard output",
       {weak},
       StdoutMode::LimitedFile,
       4,
       "mnk-view: cannot write standard output: File too large\n",
       false},
      {"--svg in a folder that is not there",
       {"--svg", "/nonexistent/fit.svg", weak},
       StdoutMode::Pipe,
       4,
       "mnk-view: cannot write /nonexistent/fit.svg: No such file or directory\n",
       true},
      {"--write-advice in a folder that is not there",
       {"--write-advice", "/nonexistent/advice.in", weak},
       StdoutMode::Pipe,
       4,
       "mnk-view: cannot write /nonexistent/advice.in: No such file or directory\n",
       true},
      {"--svg naming a folder",
       {"--svg", folder.path.string(), weak},
       StdoutMode::Pipe,
       4,
       "mnk-view: cannot write " + folder.path.string() + ": Is a directory\n",
       true},
      {"--write-advice naming a folder",
       {"--write-advice", folder.path.string(), weak},
       StdoutMode::Pipe,
       4,
       "mnk-view: cannot write " + folder.path.string() + ": Is a directory\n",
       true},
      {"--write-advice naming the input",
       {"--write-advice", input, input},
       StdoutMode::Pipe,
       2,
       "mnk-view: --write-advice " + input + " would overwrite the input " + input + "\n",
       false},
      {"--svg naming the input by another path",
       {"--svg", folder / "../" + folder.path.filename().string() + "/input.in", input},
       StdoutMode::Pipe,
       2,
       "mnk-view: --svg " + folder / "../" + folder.path.filename().string() +
           "/input.in would overwrite the input " + input + "\n",
       false},
      {"--svg and --write-advice naming one file",
       {"--svg", other, "--write-advice", other, weak},
       StdoutMode::Pipe,
       2,
       "mnk-view: --svg and --write-advice name the same file\nTry 'mnk-view --help'.\n",
       false},
  };
  for (const OutputFaultCase& c : cases) {
    // Node puts /dev/null in place of a closed standard output before the
    // program starts: it takes every byte.
    if (MNK_NODE && c.mode == StdoutMode::Closed) continue;
    const ProgramRun run = RunProgram(MNK_VIEW_BINARY, "", StdinMode::Bytes, c.mode, c.args);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    if (c.wholeReport) {
      std::vector<std::string> plain;
      for (size_t i = 0; i < c.args.size(); ++i) {
        if (c.args[i] == "--svg" || c.args[i] == "--write-advice") {
          ++i;
        } else {
          plain.push_back(c.args[i]);
        }
      }
      EXPECT_EQ(run.out, View(plain).out) << c.name;
    } else if (c.mode == StdoutMode::Pipe) {
      EXPECT_EQ(run.out, "") << c.name;
    }
    if (c.mode == StdoutMode::LimitedFile) {
      EXPECT_EQ(run.out, View(c.args).out.substr(0, FileSizeLimit)) << c.name;
    }
    // The input and the other file are as they were; nothing is left beside them.
    EXPECT_EQ(ReadFile(input), ReadFile(weak)) << c.name;
    EXPECT_EQ(ReadFile(other), "the other picture") << c.name;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"input.in", "other.svg"})) << c.name;
  }
}

// A file that cannot be written whole leaves the one that was there, and no
// part of the new one: under a file-size limit both the picture and the
// report fail, each said.
TEST(ViewOutputFaults, AFailedFileLeavesTheOldOne) {
  const ScratchFolder folder("mnk-view-old-file");
  const std::string svg = folder / "fit.svg", advice = folder / "advice.in";
  WriteBytes(svg, "old picture");
  WriteBytes(advice, std::string(2 * FileSizeLimit, 'a'));  // larger than the limit: still kept
  const ProgramRun run =
      RunProgram(MNK_VIEW_BINARY, "", StdinMode::Bytes, StdoutMode::LimitedFile,
                 {"--svg", svg, "--write-advice", advice, Example("large-abscissas")});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, "mnk-view: cannot write " + svg + ": File too large\nmnk-view: cannot write " +
                         advice +
                         ": File too large\nmnk-view: cannot write standard output: File "
                         "too large\n");
  EXPECT_EQ(ReadFile(svg), "old picture");
  EXPECT_EQ(ReadFile(advice), std::string(2 * FileSizeLimit, 'a'));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"advice.in", "fit.svg"}));
  // Written whole, each replaces the old one and keeps its permissions.
  std::filesystem::permissions(svg, std::filesystem::perms::owner_read |
                                        std::filesystem::perms::owner_write |
                                        std::filesystem::perms::group_read);
  const ProgramRun done =
      View({"--svg", svg, "--write-advice", advice, Example("large-abscissas")});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(ReadFile(svg).rfind("<?xml", 0), 0u);
  EXPECT_EQ(ReadFile(advice).rfind("11\n", 0), 0u);
  EXPECT_EQ(std::filesystem::status(svg).permissions(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write |
                                                            std::filesystem::perms::group_read);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"advice.in", "fit.svg"}));
}

// A symbolic link to the file is kept: its target is what is replaced.
TEST(ViewOutputFaults, ALinkKeepsPointingAtTheNewFile) {
  const ScratchFolder folder("mnk-view-link");
  const std::string target = folder / "fit.svg", link = folder / "link.svg";
  WriteBytes(target, "old picture");
  std::filesystem::create_symlink(target, link);
  const ProgramRun run = View({"--svg", link, "--no-plot", Example("typical-lf")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target).rfind("<?xml", 0), 0u);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"fit.svg", "link.svg"}));
}

// An existing file that may not be written is not replaced, though its
// folder would let it be. The superuser may write any file, so as the
// superuser mnk-view is started as an ordinary user (natively only: under an
// emulator the start goes through the emulator's words).
TEST(ViewOutputFaults, AReadOnlyFileIsNotReplaced) {
  const bool superuser = ::geteuid() == 0;
  if (superuser && RunsUnderEmulator()) GTEST_SKIP() << "the superuser may write any file";
  const ScratchFolder folder("mnk-view-read-only");
  std::filesystem::permissions(folder.path, std::filesystem::perms::all);
  for (const char* option : {"--svg", "--write-advice"}) {
    const std::string path = folder / "kept";
    WriteBytes(path, "kept");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    std::vector<std::string> args = {option, path, "--no-plot", Example("large-abscissas")};
    if (superuser)
      args.insert(args.begin(),
                  {"--reuid=65534", "--regid=65534", "--clear-groups", MNK_VIEW_BINARY});
    const ProgramRun run = RunProgram(superuser ? "/usr/bin/setpriv" : MNK_VIEW_BINARY, "",
                                      StdinMode::Bytes, StdoutMode::Pipe, args);
    EXPECT_EQ(run.status, 4) << option;
    EXPECT_EQ(run.err, "mnk-view: cannot write " + path + ": Permission denied\n") << option;
    EXPECT_EQ(run.out, View({"--no-plot", Example("large-abscissas")}).out) << option;
    EXPECT_EQ(ReadFile(path), "kept") << option;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"kept"}) << option;
    std::filesystem::remove(path);
  }
}

// ---- bad files

// Each bad input gets a message on standard error (or, where mnk itself
// fails on its bytes, mnk's report) and its status; the good file after it
// is still reported.
TEST(ViewBadFiles, EachSaidAndTheNextStillDone) {
  const ScratchFolder folder("mnk-view-bad-files");
  const std::string good = Example("typical-lf");
  const std::string goodReport = View({"--no-plot", good}).out;
  // Random bytes, the same on every run.
  std::mt19937 rng(29);
  std::string random(4096, '\0');
  for (char& c : random) c = static_cast<char>(rng() & 0xFF);
  WriteBytes(folder / "random.bin", random);
  // A FIFO that no one writes: given up after the wait, not waited on forever.
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string path;
    int status;
    std::string err;
    std::string outStart;  // of the bad file's own report, when it has one
  };
  const Case cases[] = {
      {"a missing file", folder / "missing", 2,
       "mnk-view: cannot open " + folder / "missing" + ": No such file or directory\n", ""},
      {"a directory", folder.path.string(), 2,
       "mnk-view: cannot open " + folder.path.string() + ": Is a directory\n", ""},
      {"a FIFO with no writer", fifo, 2,
       "mnk-view: cannot open " + fifo + ": no writer opened it within 3 seconds\n", ""},
      {"random bytes: mnk's failure, the token shown escaped", folder / "random.bin", 1, "",
       "==> " + folder / "random.bin" +
           " <==\nmnk-view: 0 points, degree 0\n\nmnk fails on this input. Its report: "
           "EInOutError: Invalid numeric input.\nThe malformed number: \""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = View({"--no-plot", c.path, good});
    EXPECT_EQ(run.status, c.status) << c.name;
    // Under Node the module's file system would wait for a writer and then
    // read by position, which a FIFO has not: a FIFO is refused at once.
    if (MNK_NODE && c.path == fifo) {
      EXPECT_EQ(run.err, "mnk-view: cannot open " + fifo + ": a FIFO is not read in this build\n");
    } else {
      EXPECT_EQ(run.err, c.err) << c.name;
    }
    EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << c.name << "\n" << run.out;
    // The report of the good file comes last, whole.
    const std::string tail = "==> " + good + " <==\n" + goodReport;
    ASSERT_GE(run.out.size(), tail.size()) << c.name;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << c.name;
    // Whatever bytes the input holds, the report holds no control byte but the line end.
    for (unsigned char b : run.out) EXPECT_TRUE(b >= 0x20 || b == '\n') << c.name << " " << int(b);
  }
}

// A writer that opens the FIFO within the wait is read to its end.
TEST(ViewBadFiles, AFifoWhoseWriterComesIsRead) {
  if (MNK_NODE) GTEST_SKIP() << "a FIFO is not read under Node";
  const ScratchFolder folder("mnk-view-fifo");
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string writer = "(sleep 1; printf '1\\n2 3\\n0\\n' > '" + fifo + "') &";
  ASSERT_EQ(std::system(writer.c_str()), 0);
  const ProgramRun run = View({"--no-plot", fifo});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("mnk-view: 1 point, degree 0\n", 0), 0u) << run.out;
}

// A file of 100 MB is read as mnk reads it: to its end when it is all
// blanks (mnk skips them, looking for the count); when a dialogue starts
// it, what follows the dialogue is not its business.
TEST(ViewBadFiles, AHundredMegabytesReadAsMnkReadsThem) {
  const ScratchFolder folder("mnk-view-large");
  const std::string blanks = folder / "blanks.in", dialogue = folder / "dialogue.in";
  const off_t size = 100 << 20;
  {
    std::ofstream(blanks, std::ios::binary).close();
    ASSERT_EQ(::truncate(blanks.c_str(), size), 0);  // zero bytes: blanks to mnk
    std::ofstream out(dialogue, std::ios::binary);
    out << "3\n0 1\n1 3\n2 5\n1\n\n";
  }
  ASSERT_EQ(::truncate(dialogue.c_str(), size), 0);  // the dialogue, then zero bytes
  const ProgramRun all = View({"--no-plot", blanks});
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.out.rfind("mnk-view: 0 points, degree 0\n\nmnk fails on this input. Its report: "
                          "EInvalidOp",
                          0),
            0u)
      << all.out;
  const ProgramRun first = View({"--no-plot", dialogue});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, View({"--no-plot", Example("typical-lf")}).out);
}

// ---- many files at once

// The output of several files: each report headed by its name, a blank line
// between reports; an unreadable file gets its message on standard error and
// no report, and the files after it are still done.
TEST(ViewManyFiles, ReportsInTurnAnUnreadableOneInTheMiddle) {
  const std::string first = Example("typical-lf"), last = Example("degree-2");
  const ProgramRun run = View({"--no-plot", first, "/nonexistent/input", "/", last});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "mnk-view: cannot open /nonexistent/input: No such file or directory\n"
            "mnk-view: cannot open /: Is a directory\n");
  const ProgramRun alone1 = View({"--no-plot", first}), alone2 = View({"--no-plot", last});
  EXPECT_EQ(run.out,
            "==> " + first + " <==\n" + alone1.out + "\n==> " + last + " <==\n" + alone2.out);
  // Standard input among the files, by -; with the plot, the plot follows each report.
  const ProgramRun withInput = View({"--width", "40", "-", first}, "1\n2 3\n0\n");
  EXPECT_EQ(withInput.status, 0);
  EXPECT_EQ(withInput.out.rfind("==> - <==\nmnk-view: 1 point, degree 0\n", 0), 0u)
      << withInput.out;
  EXPECT_NE(withInput.out.find(View({"--width", "40", first}).out), std::string::npos);
}

// One JSON object per line, each with the path exactly as given and
// otherwise the keys and values of that file's own JSON object.
TEST(ViewManyFiles, JsonLinesEachWithItsFile) {
  const std::vector<std::string> files = {Example("typical-lf"), "/nonexistent/input",
                                          Example("repeated-abscissa"), "-",
                                          Example("large-abscissas")};
  const std::string input = "1\n2 3\n0\n";
  const ProgramRun run = View({"--json", files[0], files[1], files[2], files[3], files[4]}, input);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "mnk-view: cannot open /nonexistent/input: No such file or directory\n");
  std::istringstream lines(run.out);
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json j = nlohmann::json::parse(line);  // one whole object a line
    ASSERT_TRUE(j.is_object()) << line;
    read.push_back(j.at("file").get<std::string>());
    // The rest is the file's own single-object report.
    const std::string file = read.back();
    const nlohmann::json alone = nlohmann::json::parse(View({"--json", file}, input).out);
    EXPECT_FALSE(alone.contains("file")) << "one file keeps its object as it was";
    j.erase("file");
    EXPECT_EQ(j, alone) << file;
  }
  EXPECT_EQ(read, (std::vector<std::string>{files[0], files[2], files[3], files[4]}));
  EXPECT_EQ(run.out.back(), '\n');
}

struct ManyStatusCase {
  const char* edge;
  std::vector<std::string> args;
  int status;
};

TEST(ViewManyFiles, TheHighestStatusWins) {
  const std::string good = Example("typical-lf"), fails = Example("repeated-abscissa"),
                    weak = Example("large-abscissas"), missing = "/nonexistent/input";
  const ManyStatusCase cases[] = {
      {"two good files", {good, good}, 0},
      {"a failing dialogue after a good one", {good, fails}, 1},
      {"a failing dialogue before a good one", {fails, good}, 1},
      {"an unreadable file among a failing and a good one", {fails, missing, good}, 2},
      {"an unreadable file first", {missing, good, fails}, 2},
      {"too few digits outranks an unreadable file", {"--min-digits", "6", missing, weak}, 3},
      {"too few digits and a failure", {"--min-digits", "6", fails, weak, good}, 3},
  };
  for (const ManyStatusCase& c : cases) {
    std::vector<std::string> args = c.args;
    for (const char* form : {"--no-plot", "--json", "--summary"}) {
      args.insert(args.begin(), form);
      EXPECT_EQ(View(args).status, c.status) << c.edge << " " << form;
      args.erase(args.begin());
    }
  }
}

// A --summary line: the name (which may hold spaces) and five columns.
struct SummaryColumns {
  std::string name, points, degree, digits, printed, verdict;
};

// The five columns are the last five words; the name is what stands before them.
SummaryColumns Columns(std::string line) {
  std::string words[5];
  for (int k = 4; k >= 0; --k) {
    const size_t end = line.find_last_not_of(' ');
    const size_t start = end == std::string::npos ? end : line.find_last_of(' ', end);
    if (start == std::string::npos) return {};
    words[k] = line.substr(start + 1, end - start);
    line.erase(start);
  }
  return {line.substr(0, line.find_last_not_of(' ') + 1),
          words[0],
          words[1],
          words[2],
          words[3],
          words[4]};
}

std::string RightAligned(const std::string& text, size_t width) {
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

TEST(ViewManyFiles, SummaryLines) {
  // A name with spaces in it, beside the examples.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mnk view summary " + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string spaced = (folder / "a fit.in").string();
  std::filesystem::copy_file(Example("degree-2"), spaced,
                             std::filesystem::copy_options::overwrite_existing);
  const std::vector<std::string> files = {Example("typical-lf"), Example("large-abscissas"),
                                          "/nonexistent/input", Example("repeated-abscissa"),
                                          spaced};
  std::vector<std::string> args = {"--summary"};
  args.insert(args.end(), files.begin(), files.end());
  const ProgramRun run = View(args);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "mnk-view: cannot open /nonexistent/input: No such file or directory\n");
  std::istringstream text(run.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u + 4u) << run.out;  // the header, then the readable files in order
  // The header names the columns; the name column is as wide as the longest name.
  const size_t width = std::max_element(files.begin(), files.end(), [](auto& a, auto& b) {
                         return a.size() < b.size();
                       })->size();
  EXPECT_EQ(lines[0],
            "file" + std::string(width - 4, ' ') + "  points  degree  digits  printed  verdict");
  struct Expected {
    std::string name, points, degree, digits, printed, verdict;
  };
  const Expected expected[] = {
      {files[0], "3", "1", "17", "17", "trusted"},
      {files[1], "11", "3", "0", "0", "weak"},
      {files[3], "2", "1", "-", "-", "singular"},  // no coefficients: no digits
      {files[4], "5", "2", "14", "7", "trusted"}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    const std::string& line = lines[i + 1];
    const SummaryColumns c = Columns(line);
    EXPECT_EQ(c.name, expected[i].name) << line;
    EXPECT_EQ(c.points, expected[i].points) << line;
    EXPECT_EQ(c.degree, expected[i].degree) << line;
    EXPECT_EQ(c.digits, expected[i].digits) << line;
    // The printed field's digits: known where the digits are, 0 to 17.
    if (c.digits == "-") {
      EXPECT_EQ(c.printed, "-") << line;
    } else {
      EXPECT_TRUE(c.printed.find_first_not_of("0123456789") == std::string::npos &&
                  !c.printed.empty() && std::stoi(c.printed) <= 17)
          << line;
    }
    EXPECT_EQ(c.printed, expected[i].printed) << line;
    EXPECT_EQ(c.verdict, expected[i].verdict) << line;
    // The name padded to its column, each figure right-aligned under its header.
    EXPECT_EQ(line.substr(0, width + 2 + 6 + 2 + 6 + 2 + 6 + 2 + 7),
              expected[i].name + std::string(width - expected[i].name.size(), ' ') + "  " +
                  RightAligned(c.points, 6) + "  " + RightAligned(c.degree, 6) + "  " +
                  RightAligned(c.digits, 6) + "  " + RightAligned(c.printed, 7))
        << line;
  }
  // A refused count: no degree was read, so none is claimed.
  const ProgramRun refused = View({"--summary", std::string(MNK_VECTOR_DIR) + "/001.in"});
  const size_t second = refused.out.find('\n') + 1;  // the line after the header, without its end
  const SummaryColumns r = Columns(refused.out.substr(second, refused.out.size() - second - 1));
  EXPECT_EQ(r.degree, "-") << refused.out;
  EXPECT_EQ(r.verdict, "refused") << refused.out;
  // One file: the header and its line, no more.
  const ProgramRun one = View({"--summary", Example("typical-lf")});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 2);
}

TEST(ViewProgram, JsonKeysOfTheStatisticsAndTheAdvice) {
  const ProgramRun run = View({"--json", Example("small-coefficients")});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json j = nlohmann::json::parse(run.out);
  for (const nlohmann::json& row : j.at("coefficients")) {
    EXPECT_TRUE(row.at("printed_digits").is_number_integer());
    for (const char* key : {"standard_error", "t", "p"})
      EXPECT_TRUE(row.at(key).is_number()) << key;
  }
  EXPECT_EQ(j.at("coefficients").at(1).at("printed_digits"), 2);  // 0.00000073
  EXPECT_EQ(j.at("coefficients").at(2).at("printed_digits"), 0);  // -0.00000000
  const nlohmann::json& st = j.at("statistics");
  EXPECT_EQ(st.at("df"), 37);
  for (const char* key : {"residual_standard_error", "r_squared", "adjusted_r_squared", "f", "f_p"})
    EXPECT_TRUE(st.at(key).is_number()) << key;
  // residuals.printed has the keys of residuals.mnk.
  const nlohmann::json& residuals = j.at("residuals");
  ASSERT_TRUE(residuals.at("printed").is_object());
  std::vector<std::string> mnkKeys, printedKeys;
  for (const auto& item : residuals.at("mnk").items()) mnkKeys.push_back(item.key());
  for (const auto& item : residuals.at("printed").items()) printedKeys.push_back(item.key());
  EXPECT_EQ(printedKeys, mnkKeys);
  const nlohmann::json& rescaled = j.at("rescaled");
  EXPECT_EQ(rescaled.at("x_scale"), 1e-6);
  EXPECT_EQ(rescaled.at("y_scale"), 10);
  for (const nlohmann::json& row : rescaled.at("coefficients")) {
    EXPECT_TRUE(row.at("field").is_string());
    EXPECT_GE(row.at("printed_digits").get<int>(), 6);
  }
  EXPECT_EQ(j.at("verdict_word"), "weak");

  // Absent figures are null: a line through two points has no degree of freedom.
  const nlohmann::json line = nlohmann::json::parse(View({"--json"}, "2\n0 1\n1 3\n1\n").out);
  EXPECT_EQ(line.at("statistics").at("df"), 0);
  EXPECT_TRUE(line.at("statistics").at("residual_standard_error").is_null());
  EXPECT_TRUE(line.at("statistics").at("f").is_null());
  EXPECT_TRUE(line.at("coefficients").at(0).at("standard_error").is_null());
  EXPECT_TRUE(line.at("rescaled").is_null());
}

TEST(ViewProgram, NoDegreeIsClaimedAfterARefusedCount) {
  const ProgramRun text = View({"--no-plot"}, "51\n");
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out.substr(0, 36), "mnk-view: 51 points, no degree read\n");
  const nlohmann::json j = nlohmann::json::parse(View({"--json"}, "51\n").out);
  EXPECT_TRUE(j.at("degree").is_null());
  // A refused degree was read: it is claimed.
  const nlohmann::json d = nlohmann::json::parse(View({"--json"}, "2\n0 1\n1 2\n9\n").out);
  EXPECT_EQ(d.at("degree"), 9);
}

// The fields of a report line "a k=FIELD", from mnk's output.
std::vector<std::string> FieldsOfMnk(const std::string& out);

struct AdviceCase {
  const char* name;
  std::string input;
  const char* proposal;  // the JSON key of the proposal written
};

TEST(ViewProgram, WrittenAdviceIsWhatMnkPrintsOnIt) {
  const std::string noisySquare =
      "11\n2000 1.1\n2001 2.9\n2002 5.05\n2003 6.95\n2004 9.0\n2005 11.1\n2006 12.9\n"
      "2007 15.05\n2008 16.95\n2009 19.02\n2010 20.98\n2\n\n";
  const AdviceCase cases[] = {
      {"rescaled", ReadFile(Example("small-coefficients")), "rescaled"},
      {"centred", ReadFile(Example("large-abscissas")), "centred"},
      // Centred first, as the verdict lists it; without a mean, the lower degree.
      {"centred before the lower degree", noisySquare, "centred"},
  };
  // A name of this process's own: the suites of several builds run at once.
  const std::string path =
      ::testing::TempDir() + "mnk-view-advice-" + std::to_string(getpid()) + ".in";
  for (const AdviceCase& c : cases) {
    std::remove(path.c_str());
    const ProgramRun view = View({"--json", "--write-advice", path}, c.input);
    ASSERT_EQ(view.status, 0) << c.name << ": " << view.err;
    EXPECT_EQ(view.err, "") << c.name;
    const nlohmann::json j = nlohmann::json::parse(view.out);
    std::vector<std::string> promised;
    for (const nlohmann::json& row : j.at(c.proposal).at("coefficients"))
      promised.push_back(row.at("field"));
    const ProgramRun mnk = RunProgram(MNK_BINARY, ReadFile(path));
    EXPECT_EQ(mnk.status, 0) << c.name;
    EXPECT_EQ(FieldsOfMnk(mnk.out), promised) << c.name << "\n" << mnk.out;
    EXPECT_FALSE(promised.empty()) << c.name;
  }
  // The lower degree of the noisy square, as a file of its own: the same
  // points with degree 1, and mnk prints the fields promised.
  const nlohmann::json j = nlohmann::json::parse(View({"--json"}, noisySquare).out);
  ASSERT_TRUE(j.at("lower").is_object());
  EXPECT_EQ(j.at("lower").at("degree"), 1);
  std::string lower = noisySquare;
  lower.replace(lower.rfind("\n2\n"), 3, "\n1\n");
  std::vector<std::string> promised;
  for (const nlohmann::json& row : j.at("lower").at("coefficients"))
    promised.push_back(row.at("field"));
  EXPECT_EQ(FieldsOfMnk(RunProgram(MNK_BINARY, lower).out), promised);
  // Nothing to propose: nothing written, and a word on standard error.
  std::remove(path.c_str());
  const ProgramRun none = View({"--write-advice", path, Example("typical-lf")});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.err, "mnk-view: no proposal to write to " + path + "\n");
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
  const ProgramRun unwritable =
      View({"--write-advice", "/nonexistent/advice.in", Example("large-abscissas")});
  EXPECT_EQ(unwritable.status, 4);
  EXPECT_EQ(unwritable.err,
            "mnk-view: cannot write /nonexistent/advice.in: No such file or directory\n");
}

// mnk's report lines ("a k=FIELD") and its failure class, from its own output.
struct MnkOutcome {
  std::vector<std::string> fields;
  std::string failureClass;
};

MnkOutcome OutcomeOfMnk(const std::string& out) {
  MnkOutcome o;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("a ", 0) == 0 && line.size() > 4 && line[3] == '=')
      o.fields.push_back(line.substr(4));
    if (line.rfind("Exception ", 0) == 0) o.failureClass = line.substr(10, line.find(' ', 10) - 10);
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return o;
}

// The 300 vectors in groups of ten, a test each, so that the groups run side
// by side: under an emulator every vector is two program starts.
constexpr int VectorGroupSize = 10;

class EveryVector : public ::testing::TestWithParam<int> {};

TEST_P(EveryVector, GivesMnksOwnFieldsAndFailure) {
  const int first = GetParam() * VectorGroupSize;
  for (int n = first; n < first + VectorGroupSize; ++n) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "/%03d.in", n);
    const std::string input = ReadFile(std::string(MNK_VECTOR_DIR) + stem);
    const MnkOutcome mnk = OutcomeOfMnk(RunProgram(MNK_BINARY, input).out);
    const ProgramRun view = View({"--json"}, input);
    const nlohmann::json j = nlohmann::json::parse(view.out);
    std::vector<std::string> fields;
    for (const nlohmann::json& row : j.at("coefficients")) fields.push_back(row.at("field"));
    EXPECT_EQ(fields, mnk.fields) << stem;
    EXPECT_EQ(j.at("failure").is_null() ? "" : j.at("failure").at("class").get<std::string>(),
              mnk.failureClass)
        << stem;
    EXPECT_EQ(view.status, mnk.failureClass.empty() ? 0 : 1) << stem;
  }
}

INSTANTIATE_TEST_SUITE_P(ViewProgram, EveryVector, ::testing::Range(0, 300 / VectorGroupSize),
                         [](const ::testing::TestParamInfo<int>& info) {
                           char name[32];
                           const int first = info.param * VectorGroupSize;
                           std::snprintf(name, sizeof name, "Vectors%03dTo%03d", first,
                                         first + VectorGroupSize - 1);
                           return std::string(name);
                         });

std::vector<std::string> FieldsOfMnk(const std::string& out) {
  return OutcomeOfMnk(out).fields;
}

}  // namespace
