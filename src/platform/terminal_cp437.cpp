/*
 * Maps Unicode to code page 437 by searching the forward mapping, and code page 437 to ASCII by
 * ranges.
 */
#include "platform/terminal_cp437.h"

#include "platform/cp437.h"

namespace lmr {

int UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  // Byte 0 is left out, and the lowest match wins.
  for (int i = 1; i < 256; ++i) {
    if (Cp437ToUnicode(static_cast<unsigned char>(i)) == ch) return i;
  }
  return -1;
}

char Cp437ToAscii(uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  if (ch == 0) return ' ';
  if (ch >= 0xB3 && ch <= 0xDA) {
    if (ch == 0xB3 || ch == 0xBA) return '|';
    if (ch == 0xC4 || ch == 0xCD) return '-';
    return '+';
  }
  return '?';
}

}  // namespace lmr
