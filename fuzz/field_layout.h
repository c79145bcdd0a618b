// SPDX-License-Identifier: MIT
// The layout of a real field rendered with width 15 and 8 decimals, as the
// coefficient report writes it: the fixed form, the exponent form, or one of
// the non-finite forms.
#pragma once

#include <cstddef>
#include <optional>
#include <regex>
#include <string>

struct FieldLayout {
  enum class Form { Fixed, Exponent, PlusInfinity, MinusInfinity, NotANumber };
  Form form;
  bool negative;       // a minus sign is shown
  std::string number;  // the field without its padding, readable as a decimal
  int integerDigits;   // fixed form: the digits before the point
  char firstDigit;     // exponent form: the digit before the point
  int exponent;        // exponent form: the power of ten after the E
};

inline constexpr size_t ReportFieldWidth = 15;

// Nothing when the text is none of the forms.
inline std::optional<FieldLayout> ReadFieldLayout(const std::string& text) {
  // The integer part has no leading zero: it is "0", or starts at the first
  // non-zero digit of the value.
  static const std::regex fixed("(-?)(0|[1-9][0-9]*)\\.[0-9]{8}");
  static const std::regex exponent("([ -])([1-9])\\.[0-9]{6}E([+-][0-9]{4})");
  const auto padded = [](const std::string& s) {
    return std::string(ReportFieldWidth - s.size(), ' ') + s;
  };
  using Form = FieldLayout::Form;
  if (text == padded("+Inf")) return FieldLayout{Form::PlusInfinity, false, "+Inf", 0, 0, 0};
  if (text == padded("-Inf")) return FieldLayout{Form::MinusInfinity, true, "-Inf", 0, 0, 0};
  if (text == padded("Nan")) return FieldLayout{Form::NotANumber, false, "Nan", 0, 0, 0};

  std::smatch m;
  // The exponent form is always exactly the width: a space or a minus sign,
  // one digit, the point, six digits, E, the sign and four digits.
  if (text.size() == ReportFieldWidth && std::regex_match(text, m, exponent)) {
    return FieldLayout{Form::Exponent, m[1] == "-", text, 0, m[2].str()[0], std::stoi(m[3])};
  }
  // The fixed form: padded on the left with spaces to the width when shorter,
  // written whole (no padding) when longer.
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  const std::string number = text.substr(start);
  const bool padding =
      number.size() < ReportFieldWidth ? text.size() == ReportFieldWidth : start == 0;
  if (!padding || !std::regex_match(number, m, fixed)) return std::nullopt;
  return FieldLayout{Form::Fixed, m[1] == "-", number, static_cast<int>(m[2].length()), 0, 0};
}
