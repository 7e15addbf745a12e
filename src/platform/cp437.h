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

// Code page 437 text as UTF-8 for a text file that must read back to the
// same bytes: the backslash is written "\\" and a byte whose glyph reads
// back as another byte (0x00 shows as a blank) "\xHH".
std::string Cp437ToUtf8Escaped(std::string_view text);
// The other way: "\\" and "\xHH" are undone; any other backslash stays.
std::string Utf8ToCp437Unescaped(std::string_view text);

}  // namespace lmr
