/*
 * Checks the code page 437 conversions in both directions, with fixed samples and with sweeps over
 * all 256 byte values. The plain form may lose characters, while the escaped form must give back
 * the same bytes.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(Cp437, MapsToUtf8) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The last input states its length, since its leading zero byte would otherwise end the string
  // at once.
  const Case cases[] = {
      {"CH 01 Abc~", "CH 01 Abc~"},
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},  // double frame
      {"\xB3\xC4\xDA", "\u2502\u2500\u250C"},  // single frame
      {"\x80\xE1\xFF", "\u00C7\u00DF\u00A0"},
      {"\x9E\xF9", "\u20A7\u2219"},
      {std::string("\x00\x1B\x0D\x7F", 4), " \u2190\u266A\u2302"},  // no controls pass
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.in), c.out) << c.in;
}

TEST(Cp437, EveryByteHasAPrintableCodePoint) {
  for (int b = 0; b < 256; ++b) {
    char32_t u = Cp437ToUnicode(static_cast<unsigned char>(b));
    EXPECT_TRUE(u >= 0x20 && u != 0x7F) << b;
  }
}

TEST(Utf8ToCp437Test, MapsBackWhatTheCodePageHoldsAndMarksTheRest) {
  EXPECT_EQ(Utf8ToCp437("plain \xE2\x80\x94 text"), "plain - text");
  EXPECT_EQ(Utf8ToCp437("caf\xC3\xA9 \xE2\x95\x90"), "caf\x82 \xCD");
  // A character of three or four bytes becomes a single "?", and so does the stray byte 0xFF.
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC \xF0\x9F\x93\xBB \xFF x"), "? ? ? x");
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8("\x80\xB0\xDB\xFE")), "\x80\xB0\xDB\xFE");
}

TEST(Cp437Escaped, EveryByteReadsBackAsItself) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string text = Cp437ToUtf8Escaped(all);
  EXPECT_EQ(Utf8ToCp437Unescaped(text), all);
  EXPECT_EQ(text.substr(0, 4), "\\x00");  // a NUL is never a blank
  EXPECT_EQ(Cp437ToUtf8Escaped(std::string("TALKRND\0", 8)), "TALKRND\\x00");
  EXPECT_EQ(Cp437ToUtf8Escaped("A\\B"), "A\\\\B");
  // A backslash that starts no escape stays as written.
  EXPECT_EQ(Utf8ToCp437Unescaped("C:\\DOS \\x4 \\x41"), "C:\\DOS \\x4 A");
}

}  // namespace
}  // namespace lmr
