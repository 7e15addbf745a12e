/*
 * Checks the key and character mappings with tables of inputs and expected strings, and the code
 * page lookup by going through its bytes. Expected extended keys are written as scan numbers, not
 * as the program's own constants, so a wrong constant shows up as well.
 */
#include "platform/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal_cp437.h"

namespace lmr {
namespace {

// Built from a list of two characters, since a literal would end at the leading NUL.
std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

TEST(TerminalKeys, CursesCodesBecomeExtendedCodes) {
  // 600 and 601 play the run-time codes; they lie above curses' own key codes, so no case label
  // takes them.
  const ExtraKeyCodes extra{600, 601};
  struct Case {
    int code;
    std::string key;
  };
  const Case cases[] = {
      {KEY_UP, Ext(72)},    {KEY_DOWN, Ext(80)},   {KEY_LEFT, Ext(75)},   {KEY_RIGHT, Ext(77)},
      {KEY_HOME, Ext(71)},  {KEY_END, Ext(79)},    {KEY_PPAGE, Ext(73)},  {KEY_NPAGE, Ext(81)},
      {KEY_IC, Ext(82)},    {KEY_DC, Ext(83)},     {KEY_BTAB, Ext(15)},   {KEY_F(1), Ext(59)},
      {KEY_F(10), Ext(68)}, {KEY_F(11), Ext(133)}, {KEY_F(12), Ext(134)}, {600, Ext(115)},
      {601, Ext(116)},      {KEY_BACKSPACE, "\b"}, {KEY_ENTER, "\r"},     {KEY_F(13), ""},
      {KEY_MOUSE, ""},      {KEY_SR, Ext(0xB0)},   {KEY_SF, Ext(0xB1)},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromCurses(c.code, extra), c.key) << c.code;
  // Without run-time codes for Ctrl-Left/Right nothing maps to them.
  EXPECT_EQ(KeyFromCurses(-1, ExtraKeyCodes{}), "");
}

TEST(TerminalKeys, TypedCharactersBecomeCodePage437) {
  struct Case {
    char32_t ch;
    std::string key;
  };
  const Case cases[] = {
      {'a', "a"},          {'~', "~"},          {127, "\b"},         {'\n', "\r"},
      {'\r', "\r"},        {'\t', "\t"},        {27, "\x1b"},        {5, "\x05"},
      {U'\u00E9', "\x82"}, {U'\u00A0', "\xFF"}, {U'\u2500', "\xC4"}, {U'\u20AC', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromChar(c.ch), c.key) << static_cast<int>(c.ch);
}

TEST(TerminalCp437, EveryGraphicByteRoundTrips) {
  // Starts at 1 because UnicodeToCp437 does not return 0. Two bytes with the same character would
  // fail here, as the search returns the lower.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<unsigned char>(b))), b) << b;
  }
}

TEST(TerminalCp437, AsciiStandIns) {
  EXPECT_EQ(Cp437ToAscii('A'), 'A');
  EXPECT_EQ(Cp437ToAscii(0), ' ');
  // 0xDA is the last byte of the line-drawing range; 0x82 below lies outside it.
  EXPECT_EQ(Cp437ToAscii(0xDA), '+');
  EXPECT_EQ(Cp437ToAscii(0xC4), '-');
  EXPECT_EQ(Cp437ToAscii(0xB3), '|');
  EXPECT_EQ(Cp437ToAscii(0x82), '?');
}

}  // namespace
}  // namespace lmr
