/*
 * Checks the escaping with a table of inputs and expected outputs.
 */
#include "platform/shown_text.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

// Literals are split after \x9B because a hex escape takes in all hex digits that follow. The last
// case passes its length, 5, or the string would end at the NUL.
TEST(ShownTextTest, ControlsAndBrokenUtf8AreEscapedAndTheRestKept) {
  struct Case {
    std::string text;
    const char* shown;
  } cases[] = {
      {"CAR 1", "CAR 1"},
      {"\x1b]0;owned\x07VAN", "\\x1b]0;owned\\x07VAN"},
      {"a\r\nb\tc\x7f", "a\\x0d\\x0ab\\x09c\\x7f"},
      {"Z\xC3\xBCrich \xE2\x80\x94 ok", "Z\xC3\xBCrich \xE2\x80\x94 ok"},  // UTF-8 stays
      {"\xC2\x9B"
       "31m",
       "\\xc2\\x9b31m"},  // C1 CSI
      {"\x9b"
       "2J",
       "\\x9b2J"},                 // a lone byte
      {"\xE2\x80", "\\xe2\\x80"},  // cut short
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace lmr
