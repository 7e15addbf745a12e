#include "platform/terminal_keys.h"

#include <curses.h>

#include "platform/terminal_cp437.h"

namespace lmr {

namespace {

std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

}  // namespace

std::string KeyFromCurses(int code, const ExtraKeyCodes& extra) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Ext(59 + code - KEY_F(1));
  if (code == KEY_F(11)) return Ext(133);
  if (code == KEY_F(12)) return Ext(134);
  if (code > 0 && code == extra.ctrl_left) return Ext(115);
  if (code > 0 && code == extra.ctrl_right) return Ext(116);
  switch (code) {
    case KEY_UP:
      return Ext(72);
    case KEY_DOWN:
      return Ext(80);
    case KEY_LEFT:
      return Ext(75);
    case KEY_RIGHT:
      return Ext(77);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return Ext(71);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return Ext(79);
    case KEY_PPAGE:
    case KEY_A3:
      return Ext(73);
    case KEY_NPAGE:
    case KEY_C3:
      return Ext(81);
    case KEY_IC:
      return Ext(82);
    case KEY_DC:
      return Ext(83);
    case KEY_BTAB:
      return Ext(15);
    case KEY_BACKSPACE:
      return "\b";
    case KEY_ENTER:
      return "\r";
    default:
      return "";
  }
}

std::string KeyFromChar(char32_t ch) {
  if (ch == 127) return "\b";
  if (ch == '\n') return "\r";
  if (ch < 0x20) return std::string(1, static_cast<char>(ch));
  int byte = UnicodeToCp437(ch);
  if (byte < 0) return "";
  return std::string(1, static_cast<char>(byte));
}

}  // namespace lmr
