// SPDX-License-Identifier: MIT
// Every English sentence of every output, from the summary and its
// judgement: the verdict, the failure's explanation, the warnings on the
// printed fields, why figures are absent, and the pictures' titles and
// legends. They decide nothing: the judgement has.
#pragma once

#include <cstddef>
#include <string>

#include "view/assess.h"
#include "view/summary.h"

// "a 3".
std::string PowerName(size_t k);

// The exact coefficient to 17 significant digits.
std::string ExactText(const CoefficientRow& row);

// A token's bytes as text that is safe to show anywhere: printable ASCII as
// it is, a backslash doubled, every other byte (control bytes, which could
// steer a terminal, and bytes that are not UTF-8) as \xNN.
std::string PrintableToken(const std::string& bytes);

// trusted, weak, singular, fails or refused.
const char* VerdictWordText(VerdictWord word);

// Why mnk fails, in plain words; empty when it does not.
std::string FailureExplanation(const Summary& s, const Assessment& a);

// The verdict: for a fit mnk completed its first letter a capital.
std::string VerdictText(const Summary& s, const Assessment& a);

// Why the printed fields cannot be used as they stand; empty when they can.
std::string PrintedWarningText(const Summary& s, const Assessment& a);

// Why the absent figures of the statistics are absent; empty when none is.
std::string AbsentText(const Assessment& a);

// The pictures' words.
enum class PlotForm { Terminal, Svg };
// When no point can be drawn: "no points to draw", "no finite points to draw".
std::string NothingToDraw(const Summary& s);
// The legend's entry for the points drawn, after its marker.
std::string PointsWords(PlotForm picture, size_t drawn, int notFinite);
// The legend's entry for mnk's polynomial (after its marker), or the words
// before the polynomial the SVG writes out.
std::string MnkWords(PlotForm picture, const Summary& s);
// The legend's entry for the exact polynomial: none, not shown apart from
// mnk's, or drawn (after its marker).
std::string ExactWords(PlotForm picture, const Summary& s, bool shown);
// The SVG's residual panel when mnk has no polynomial.
const char* NoResidualsWords();
// The SVG picture's title.
std::string PictureTitle(const Summary& s, size_t drawn);
