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
  const std::string path = ::testing::TempDir() + "mnk-view-advice.in";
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
  EXPECT_EQ(unwritable.status, 2);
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

std::vector<std::string> FieldsOfMnk(const std::string& out) {
  return OutcomeOfMnk(out).fields;
}

}  // namespace
