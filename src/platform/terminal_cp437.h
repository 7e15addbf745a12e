// Code page 437 at the terminal edge, beside Cp437ToUnicode: the byte a
// typed Unicode character stands for, and plain stand-ins for terminals
// without Unicode.
#pragma once

#include <cstdint>

namespace lmr {

// The code page 437 byte for a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t ch);
// A plain ASCII stand-in: line drawing becomes + - |, other characters
// outside 32..126 become '?', 0 a blank.
char Cp437ToAscii(uint8_t ch);

}  // namespace lmr
