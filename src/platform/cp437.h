// Code page 437 text to Unicode, for the terminal and printer edges.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

char32_t Cp437ToUnicode(unsigned char ch);
std::string Cp437ToUtf8(std::string_view text);
// The other way, for messages made as UTF-8: dashes become "-", characters
// code page 437 lacks (and broken sequences) "?".
std::string Utf8ToCp437(std::string_view text);

}  // namespace lmr
