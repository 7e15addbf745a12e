// Key codes: one character, or a zero byte followed by the scan code for
// extended keys.
#pragma once

#include <string>

#include "platform/console.h"

namespace lmr {

using KeyCode = std::string;

inline std::string Extended(unsigned char scan) {
  return std::string{'\0', static_cast<char>(scan)};
}
inline std::string CtrlKey(int n) {
  return std::string(1, static_cast<char>(n));
}

inline const KeyCode KeyEnter = "\r";
inline const KeyCode KeyBackspace = "\b";
inline const KeyCode KeyTab = "\t";
inline const KeyCode KeyLineFeed = "\n";
inline const KeyCode KeyEsc = "\x1b";
inline const KeyCode KeySpace = " ";
inline const KeyCode KeyShiftTab = Extended(15);
inline const KeyCode KeyUp = Extended(72);
inline const KeyCode KeyDown = Extended(80);
inline const KeyCode KeyLeft = Extended(75);
inline const KeyCode KeyRight = Extended(77);
inline const KeyCode KeyHome = Extended(71);
inline const KeyCode KeyEnd = Extended(79);
inline const KeyCode KeyPgUp = Extended(73);
inline const KeyCode KeyPgDn = Extended(81);
inline const KeyCode KeyIns = Extended(82);
inline const KeyCode KeyDel = Extended(83);
constexpr unsigned char kScanF1 = 59;  // F1-F10 are scans 59-68
inline const KeyCode KeyF1 = Extended(kScanF1);
inline const KeyCode KeyF10 = Extended(kScanF1 + 9);
inline const KeyCode KeyF11 = Extended(133);
inline const KeyCode KeyF12 = Extended(134);
// Shift-Up and Shift-Down had no scan codes of their own: these are unused ones.
inline const KeyCode KeyShiftUp = Extended(0xB0);
inline const KeyCode KeyShiftDown = Extended(0xB1);
inline const KeyCode KeyCtrlLeft = Extended(115);
inline const KeyCode KeyCtrlRight = Extended(116);
// Not a key: the terminal changed size.
inline const KeyCode KeyResize = Extended(static_cast<unsigned char>(Console::kResizeScan));

}  // namespace lmr
