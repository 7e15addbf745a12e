// Numbers as the user types them: the reading of a decimal text and the
// roundings the rules apply to it.
#pragma once

#include <cstdint>
#include <string_view>

namespace lmr {

// A typed number read as a decimal literal: blanks, tabs and line feeds are
// skipped, then an optional sign, digits and one point; reading stops at the
// first other character. An empty text reads as 0.
double ReadNumber(std::string_view text);

// Whether text, blanks aside, is a whole decimal number: an optional sign
// when signed, digits and at most one point, at least one digit.
bool IsNumberText(std::string_view text, bool signed_number = false);

// The integer part of x + 0.5.
int64_t RoundHalfUp(double x);
// The smallest integer not below x.
int64_t RoundUpward(double x);
// Nearest integer, halves to the even neighbour; out-of-range readings are
// held to +-1e9 first.
int64_t RoundEven(double x);

}  // namespace lmr
