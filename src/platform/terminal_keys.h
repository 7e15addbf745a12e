// Terminal key decoding: ncurses key codes and typed characters turned into
// the program's key codes.
#pragma once

#include <string>

namespace lmr {

// Codes ncurses assigns at run time to keys named only in terminfo.
struct ExtraKeyCodes {
  int ctrl_left = -1;   // kLFT5
  int ctrl_right = -1;  // kRIT5
};

// A function key code (wget_wch returned KEY_CODE_YES); "" for keys the
// program does not use.
std::string KeyFromCurses(int code, const ExtraKeyCodes& extra);
// A typed character; "" when code page 437 has no such character.
std::string KeyFromChar(char32_t ch);

}  // namespace lmr
