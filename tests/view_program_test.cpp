// SPDX-License-Identifier: MIT
// Runs the built mnk-view: exit statuses, its messages, the JSON keys scripts
// rely on, and, over every shared vector, the same fields and failures as the
// built mnk itself.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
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
      {"unwritable SVG",
       {"--svg", "/nonexistent/fit.svg", Example("typical-lf")},
       "",
       2,
       "",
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
      {"two files",
       {"a", "b"},
       "",
       2,
       "",
       "mnk-view: more than one FILE\nTry 'mnk-view --help'.\n"},
      {"version", {"--version"}, "", 0, "mnk-view " MNK_VERSION "\n", ""},
      {"help", {"--help"}, "", 0, "Usage: mnk-view [OPTIONS] [FILE]\n", ""},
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

TEST(ViewProgram, EveryVectorGivesMnksOwnFieldsAndFailure) {
  for (int n = 0; n < 300; ++n) {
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

}  // namespace
