/*
 * Turns curses key codes and typed characters into the program's key strings, with one function
 * for each kind of input; an empty string means the key has no counterpart.
 */
#include "platform/terminal_keys.h"

#include <curses.h>

#include "platform/key_codes.h"
#include "platform/terminal_cp437.h"

namespace lmr {

std::string KeyFromCurses(int code, const ExtraKeyCodes& extra) {
  // F1 to F10 are taken as consecutive scan codes: KEY_F(3) gives kScanF1 + 2.
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Extended(kScanF1 + code - KEY_F(1));
  if (code == KEY_F(11)) return KeyF11;
  if (code == KEY_F(12)) return KeyF12;
  // These codes are known only at run time, so they cannot be case labels. The test for > 0 keeps
  // an unset -1 from matching.
  if (code > 0 && code == extra.ctrl_left) return KeyCtrlLeft;
  if (code > 0 && code == extra.ctrl_right) return KeyCtrlRight;
  switch (code) {
    case KEY_UP:
      return KeyUp;
    case KEY_DOWN:
      return KeyDown;
    case KEY_SR:
      return KeyShiftUp;
    case KEY_SF:
      return KeyShiftDown;
    case KEY_LEFT:
      return KeyLeft;
    case KEY_RIGHT:
      return KeyRight;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return KeyHome;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return KeyEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return KeyPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return KeyPgDn;
    case KEY_IC:
      return KeyIns;
    case KEY_DC:
      return KeyDel;
    case KEY_BTAB:
      return KeyShiftTab;
    case KEY_BACKSPACE:
      return KeyBackspace;
    case KEY_ENTER:
      return KeyEnter;
    default:
      return "";
  }
}

std::string KeyFromChar(char32_t ch) {
  if (ch == 127) return KeyBackspace;
  // Comes before the control range below, which would pass it on as a line feed.
  if (ch == '\n') return KeyEnter;
  if (ch < 0x20) return std::string(1, static_cast<char>(ch));
  int byte = UnicodeToCp437(ch);
  if (byte < 0) return "";
  return std::string(1, static_cast<char>(byte));
}

}  // namespace lmr
