// The two-digit codes of MenuPath: a menu code opens a menu, a screen code
// an edit screen, a command code runs a command.
#pragma once

#include "image/field_table.h"

namespace lmr {

// The codes menus 1-7 serve, in that order.
constexpr int kMainMenuCode = 0;
constexpr int kFileMenuCode = 10;
constexpr int kScreensMenuCode = 20;
constexpr int kRadioMenuCode = 30;
constexpr int kPrintMenuCode = 40;
constexpr int kPortMenuCode = 34;     // its selection is the serial port
constexpr int kConfirmMenuCode = 15;  // yes or no

// The edit screens' codes are the field table's (image/field_table.h); the
// last screen is shown in reserve mode only.
constexpr int kReserveScreenCode = kLastScreenCode;

// Commands.
constexpr int kLoadCode = 11;
constexpr int kSaveCode = 12;
constexpr int kShellCode = 13;
constexpr int kLeaveCode = 14;
constexpr int kYesCode = 16;
constexpr int kNoCode = 17;
constexpr int kSendCode = 31;
constexpr int kReceiveCode = 32;
constexpr int kIdentityCode = 33;
constexpr int kPrintScreenCode = 41;
constexpr int kPrintAllCode = 42;

}  // namespace lmr
