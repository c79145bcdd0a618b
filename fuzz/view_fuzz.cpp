// SPDX-License-Identifier: MIT
// mnk-view on the fuzzer's bytes as a dialogue input: the summary, its
// judgement, and every form they are written in (the text report, the JSON object and line, the
// summary line, the terminal plot in Braille and ASCII at 20 and 200
// columns, the SVG picture and the advice). Beyond "no crash, no hang, no
// blow-up" (the fuzzer's timeout and memory limit), what must hold:
// - the same bytes give the same summary and judgement, however the reads
//   deliver them;
// - the JSON parses, with the facts in it, and the JSON line is one line;
// - the SVG is well-formed XML;
// - every count of correct digits lies in 0 to 17;
// - no figure of the summary is NaN, and the text forms print none;
// - the terminal plot's lines are no wider than asked (or the least width),
//   in plain ASCII when asked;
// - the advice is a dialogue on which mnk's own reading and fit give the
//   fields it promises.
#include <libxml/parser.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "view/assess.h"
#include "view/input.h"
#include "view/json_report.h"
#include "view/summarise.h"
#include "view/summary_line.h"
#include "view/svg_plot.h"
#include "view/terminal_plot.h"
#include "view/text_report.h"

namespace {

Summary SummaryOf(const std::string& bytes, size_t chunk) {
  ViewInput input(bytes, chunk);
  return Summarise(input);
}

void CheckDigits(const std::vector<CoefficientRow>& rows) {
  for (const CoefficientRow& row : rows) {
    Require(row.Digits >= 0 && row.Digits <= 17, "a coefficient's digits lie in 0 to 17");
    Require(row.PrintedDigits >= 0 && row.PrintedDigits <= 17,
            "a printed field's digits lie in 0 to 17");
    Require(!std::isnan(row.Mnk) && !std::isnan(row.Exact) && !std::isnan(row.AbsoluteError),
            "no figure of a coefficient is NaN");
  }
}

void CheckFigures(const std::optional<ResidualFigures>& f) {
  if (!f) return;
  Require(!std::isnan(f->SumOfSquares) && !std::isnan(f->RootMeanSquare) &&
              !std::isnan(f->LargestAbsolute) && !(f->RSquared && std::isnan(*f->RSquared)),
          "no residual figure is NaN");
}

bool IsNan(const std::optional<double>& v) {
  return v && std::isnan(*v);
}

void CheckFacts(const Summary& s) {
  Require(s.WeakestDigits >= 0 && s.WeakestDigits <= 17, "the weakest digits lie in 0 to 17");
  Require(s.WeakestPrintedDigits >= 0 && s.WeakestPrintedDigits <= 17,
          "the weakest printed digits lie in 0 to 17");
  CheckDigits(s.Coefficients);
  if (s.Centred) {
    CheckDigits(s.Centred->Coefficients);
    Require(s.Centred->WeakestDigits >= 0 && s.Centred->WeakestDigits <= 17,
            "the centred fit's digits lie in 0 to 17");
  }
  if (s.Rescaled) {
    CheckDigits(s.Rescaled->Coefficients);
    Require(s.Rescaled->WeakestDigits >= 0 && s.Rescaled->WeakestDigits <= 17 &&
                s.Rescaled->WeakestPrintedDigits >= 0 && s.Rescaled->WeakestPrintedDigits <= 17,
            "the rescaled fit's digits lie in 0 to 17");
  }
  if (s.Lower) CheckDigits(s.Lower->Coefficients);
  CheckFigures(s.MnkFit);
  CheckFigures(s.ExactFit);
  CheckFigures(s.PrintedFit);
  Require(!IsNan(s.Condition), "the condition number is not NaN");
  for (double v : s.ExactCoefficients) Require(!std::isnan(v), "no exact coefficient is NaN");
  if (s.Statistics) {
    const FitStatistics& st = *s.Statistics;
    Require(!IsNan(st.ResidualStandardError) && !IsNan(st.RSquared) &&
                !IsNan(st.AdjustedRSquared) && !IsNan(st.F) && !IsNan(st.FP),
            "no statistic of the fit is NaN");
    for (const CoefficientStatistics& c : st.Coefficients)
      Require(!IsNan(c.StandardError) && !IsNan(c.T) && !IsNan(c.P),
              "no statistic of a coefficient is NaN");
  }
  if (s.Lower) Require(!std::isnan(s.Lower->P), "the lower degree's p is not NaN");
}

// A "nan" as the C library prints one: the letters standing alone, on a
// line that quotes nothing (a malformed token is quoted, and may hold any
// bytes).
bool PrintsNan(const std::string& text) {
  const auto alphanumeric = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.find('"') != std::string::npos) continue;
    for (size_t at = line.find("nan"); at != std::string::npos; at = line.find("nan", at + 1)) {
      const bool before = at > 0 && alphanumeric(line[at - 1]);
      const bool after = at + 3 < line.size() && alphanumeric(line[at + 3]);
      if (!before && !after) return true;
    }
  }
  return false;
}

void CheckDigitsKey(const nlohmann::json& rows) {
  for (const nlohmann::json& row : rows)
    for (const char* key : {"digits", "printed_digits"}) {
      const nlohmann::json& d = row.at(key);
      Require(d.is_null() || (d.is_number_integer() && d.get<int>() >= 0 && d.get<int>() <= 17),
              "the JSON digits lie in 0 to 17");
    }
}

void CheckJson(const Summary& s, const Assessment& a) {
  const std::string text = JsonReport(s, a);
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  Require(!j.is_discarded() && j.is_object(), "the JSON report parses as one object");
  Require(j.at("points") == s.PointCount, "the JSON gives the points");
  Require(j.at("coefficients").size() == s.Coefficients.size(), "the JSON gives every coefficient");
  CheckDigitsKey(j.at("coefficients"));
  const std::string line = JsonLine(s, a, "input\n\"file\"");
  Require(line.find('\n') == line.size() - 1, "the JSON line is one line");
  const nlohmann::json l = nlohmann::json::parse(line, nullptr, false);
  Require(!l.is_discarded() && l.at("file") == "input\n\"file\"",
          "the JSON line parses, its file first");
  nlohmann::json rest = l;
  rest.erase("file");
  Require(rest == j, "the JSON line holds the JSON report's facts");
}

void CheckSvg(const Summary& s) {
  const std::string svg = RenderSvg(s);
  xmlDocPtr doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "fit.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  Require(doc != nullptr, "the SVG is well-formed XML");
  const xmlNode* root = xmlDocGetRootElement(doc);
  Require(root != nullptr && std::string(reinterpret_cast<const char*>(root->name)) == "svg",
          "the SVG's root element is svg");
  xmlFreeDoc(doc);
}

// The characters of a line, escape sequences (colours) left out.
size_t Shown(const std::string& line) {
  size_t shown = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && line[i] != 'm') ++i;
      continue;
    }
    shown += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
  }
  return shown;
}

void CheckPlot(const Summary& s, int columns, bool ascii, bool colour) {
  PlotOptions o;
  o.Columns = columns;
  o.Ascii = ascii;
  o.Colour = colour;
  const std::string plot = RenderTerminalPlot(s, o);
  Require(!plot.empty() && plot.back() == '\n', "the plot ends its last line");
  const size_t widest = static_cast<size_t>(std::max(columns, 30));
  for (size_t at = 0; at < plot.size();) {
    const size_t end = plot.find('\n', at);
    Require(Shown(plot.substr(at, end - at)) <= widest, "no plot line is wider than asked");
    at = end + 1;
  }
  if (ascii && !colour)
    for (unsigned char c : plot) Require(c < 0x80, "the ASCII plot is plain ASCII");
  Require(!PrintsNan(plot), "the plot prints no NaN");
}

// The advice promises what mnk prints on it: the fields of its rows.
void CheckAdvice(const Summary& s, const Assessment& a) {
  if (!a.FirstProposal) return;
  const std::vector<CoefficientRow>* promised = nullptr;
  switch (*a.FirstProposal) {
    case Proposal::Centred:
      Require(s.Centred.has_value(), "a centred proposal has its fit");
      promised = &s.Centred->Coefficients;
      break;
    case Proposal::Rescaled:
      Require(s.Rescaled.has_value(), "a rescaled proposal has its fit");
      promised = &s.Rescaled->Coefficients;
      break;
    case Proposal::Lower:
      Require(s.Lower.has_value(), "a lower degree proposal has its fit");
      promised = &s.Lower->Coefficients;
      break;
  }
  const Summary again = SummaryOf(ProposalInput(s, *a.FirstProposal), 128);
  Require(!again.Failure && again.Solved, "mnk fits the advice without failing");
  Require(again.Coefficients.size() == promised->size(), "the advice keeps its degree");
  for (size_t k = 0; k < promised->size(); ++k)
    Require(again.Coefficients[k].Field == (*promised)[k].Field,
            "mnk prints on the advice the fields it promises");
}

}  // namespace

// The exact arithmetic frees much memory that the address sanitizer keeps
// in quarantine (256 MB by default) to catch its reuse; a smaller
// quarantine keeps the process well within the memory limit, so that only
// what the code itself holds counts.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // As a file gives them, and as a pipe may: in reads of 1 to 127 bytes.
  const Summary s = SummaryOf(bytes, 128);
  const Summary again = SummaryOf(bytes, 1 + size % 127);
  const Assessment a = Assess(s);
  const std::string text = TextReport(s, a);
  Require(TextReport(again, Assess(again)) == text &&
              JsonReport(again, Assess(again)) == JsonReport(s, a),
          "the same bytes give the same summary, however they are read");
  CheckFacts(s);
  Require(!PrintsNan(text), "the text report prints no NaN");
  const std::string line = SummaryHeader(5) + SummaryLine(s, a, "input", 5);
  Require(!PrintsNan(line), "the summary line prints no NaN");
  CheckJson(s, a);
  for (const int columns : {20, 200})
    for (const bool ascii : {false, true}) CheckPlot(s, columns, ascii, columns == 200 && !ascii);
  CheckSvg(s);
  CheckAdvice(s, a);
  return 0;
}
