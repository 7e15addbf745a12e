/*
 * Checks the item readers on short texts held in memory, mostly driving one ItemReader through
 * several items, so that the place left by one read is tested by the next. One test sets the plain
 * integer reader against the general one. The last feeds in faulty texts and compares the full
 * fault message, line number included.
 */
#include "definition/definition_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "definition/definition.h"

namespace lmr {
namespace {

// Reads n strings in turn and copies each, as ReadString gives views into text; what is left after
// the nth isn't looked at.
std::vector<std::string> ReadStrings(std::string_view text, int n) {
  ItemReader r{text, "t.OVL"};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(ReadString(r, "X"));
  return out;
}

TEST(DefinitionItems, StringItems) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  // The texts differ in how items end: "a,,b" must give an empty middle item, while empty lines
  // are skipped and make none. A CR without an LF stays inside its string.
  const Case cases[] = {
      {"\"  a, b\",c\r\n", {"  a, b", "c"}},
      {"abc,def\r\nghi", {"abc", "def", "ghi"}},
      {"  abc  ,x  \r\n", {"abc", "x"}},
      {"\"q\" , next\r\n", {"q", "next"}},
      {"\"a\"\r\n\"b\"\r\n", {"a", "b"}},
      {"a\nb\n\n  c", {"a", "b", "c"}},
      {"\r\n\r\n  a", {"a"}},
      {"a,,b", {"a", "", "b"}},
      {"\"tail  \",\"\"", {"tail  ", ""}},
      {"\xC9\xCD\xBB \xB3\xFF\r\n", {"\xC9\xCD\xBB \xB3\xFF"}},
      {"a\rb,c", {"a\rb", "c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadStrings(c.text, static_cast<int>(c.expected.size())), c.expected) << c.text;
  }
}

TEST(DefinitionItems, FixedWidthCutsAndPads) {
  ItemReader r{"abcdefghij,ab,\" a\",\"\"\r\n", "t.OVL"};
  EXPECT_EQ(ReadFixed(r, 4, "X"), "abcd");
  EXPECT_EQ(ReadFixed(r, 4, "X"), "ab  ");
  EXPECT_EQ(ReadFixed(r, 4, "X"), " a  ");
  EXPECT_EQ(ReadFixed(r, 1, "X"), " ");
}

TEST(DefinitionItems, IntegersEndAtBlankCommaOrLineEnd) {
  ItemReader r{"1 2,3\r\n-32768, +7 ,32767\n\n  0", "t.OVL"};
  std::vector<int> values;
  // In "+7 ,32767" the blank ends the number and the comma after it belongs to the same separator,
  // so no empty item comes between.
  for (int i = 0; i < 7; ++i) values.push_back(ReadInteger(r, "X"));
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, -32768, 7, 32767, 0}));
}

// The fast reader takes only what the general one reads the same way, and
// leaves everything else to it.
TEST(DefinitionItems, PlainIntegersReadAsTheGeneralReaderReadsThem) {
  // The filler after an item brings the text to at least seven bytes, since the plain reader turns
  // down anything shorter, as "12" and "12," show. "99999" is turned down for its fifth digit, not
  // for its range.
  const struct {
    std::string_view text;
    bool plain;
  } cases[] = {
      {"12,rest...", true},     {"-1\r\nrest...", true}, {"9999\nrest...", true},
      {"0,rest....", true},     {"-0,rest....", true},   {"99999,rest...", false},
      {"1 ,rest....", false},   {"+5,rest....", false},  {"12\rrest....", false},
      {"\r\n5,rest...", false}, {"-,rest.....", false},  {"12", false},
      {"12,", false},           {"x1,rest....", false},
  };
  for (const auto& c : cases) {
    ItemReader plain{c.text, "t.OVL"};
    // No case holds -5, so a value that was never stored can't pass for one that was read.
    int16_t value = -5;
    EXPECT_EQ(ReadPlainInteger(plain, value), c.plain) << c.text;
    if (!c.plain) {
      // The place must not move on a refusal, or the general reader would start in the middle of
      // the item.
      EXPECT_EQ(plain.pos, 0u) << c.text;
      continue;
    }
    ItemReader general{c.text, "t.OVL"};
    EXPECT_EQ(value, ReadInteger(general, "X")) << c.text;
    EXPECT_EQ(plain.pos, general.pos) << c.text;
  }
}

TEST(DefinitionItems, LineItemTakesTheRestOfTheLine) {
  ItemReader r{"Title\r\n a, \"b\" \r\n\r\nlast", "t.OVL"};
  // ReadString takes the line end as well, so the line item below starts with the blank of the
  // next line.
  EXPECT_EQ(ReadString(r, "X"), "Title");
  EXPECT_EQ(ReadLineItem(r, "X"), " a, \"b\" ");
  EXPECT_EQ(ReadLineItem(r, "X"), "");
  EXPECT_EQ(ReadLineItem(r, "X"), "last");
}

TEST(DefinitionItems, FaultsNameFileLineAndItem) {
  using namespace std::string_literals;
  using Read = std::function<void(ItemReader&)>;
  const Read integer = [](ItemReader& r) { ReadInteger(r, "ScreenField 1 Width"); };
  const Read count = [](ItemReader& r) { ReadCount(r, "MenuHeader ItemCount"); };
  const Read string = [](ItemReader& r) { ReadString(r, "SheetLine 12"); };
  const Read line = [](ItemReader& r) { ReadLineItem(r, "BannerText line 2"); };
  struct Case {
    std::string text;
    Read read;
    std::string expected;
  };
  // The s suffix makes std::string keep the text from a NUL byte on, which a plain literal would
  // lose. The byte-order mark stands in a literal of its own because the hex digits after it would
  // otherwise join the \xBF escape.
  const Case cases[] = {
      {"1\r\n1x", integer, "t.OVL:2: expected an integer for ScreenField 1 Width, found \"1x\""},
      {"\n\n,", integer, "t.OVL:3: expected an integer for ScreenField 1 Width, found \"\""},
      {"- 1", integer, "t.OVL:1: expected an integer for ScreenField 1 Width, found \"-\""},
      {"1\r\n\r\n40000", integer,
       "t.OVL:3: expected an integer from -32768 to 32767 for ScreenField 1 Width, found "
       "\"40000\""},
      {"-32769", integer,
       "t.OVL:1: expected an integer from -32768 to 32767 for ScreenField 1 Width, found "
       "\"-32769\""},
      {"1\r\n2\r\n", integer, "t.OVL:2: file ends before ScreenField 1 Width"},
      {"1\n2", integer, "t.OVL:2: file ends before ScreenField 1 Width"},
      {"", integer, "t.OVL:1: file ends before ScreenField 1 Width"},
      {"3\r\n0", count,
       "t.OVL:2: expected a count of at least 1 for MenuHeader ItemCount, found \"0\""},
      {"-2", count,
       "t.OVL:1: expected a count of at least 1 for MenuHeader ItemCount, found \"-2\""},
      {"a\r\n\"open, \r\nmore", string,
       "t.OVL:2: expected a closing double quote for SheetLine 12"},
      {"a\r\n  \r\n", string, "t.OVL:2: file ends before SheetLine 12"},
      {"a\r\n", line, "t.OVL:1: file ends before BannerText line 2"},
      {"\xEF\xBB\xBF"
       "2417\r\n",
       string, "t.OVL:1: a UTF-8 byte-order mark before SheetLine 12; save the file without it"},
      {"\xEF\xBB\xBF"
       "banner\r\n",
       line, "t.OVL:1: a UTF-8 byte-order mark before BannerText line 2; save the file without it"},
      {"a\r\nb\r\n\"x\0y\""s, string, "t.OVL:3: a NUL byte in SheetLine 12"},
      {"a\r\nb\0c"s, string, "t.OVL:2: a NUL byte in SheetLine 12"},
      {"a\r\n\"b\"\r\n\0"s, string, "t.OVL:3: a NUL byte in SheetLine 12"},
      {"x\r\n\0"s, line, "t.OVL:2: a NUL byte in BannerText line 2"},
      {"1\r\n\x82\xC9\t\"\\", integer,
       "t.OVL:2: expected an integer for ScreenField 1 Width, found \"\\x82\\xC9\\x09\\\"\\\\\""},
      {std::string(10000, '7'), integer,
       "t.OVL:1: expected an integer from -32768 to 32767 for ScreenField 1 Width, found \"" +
           std::string(32, '7') + "... (10000 bytes)\""},
  };
  for (const Case& c : cases) {
    ItemReader r{c.text, "t.OVL"};
    try {
      // The good items in front are read first and the bad one throws; every case faults by its
      // third read, so five are enough.
      for (int i = 0; i < 5; ++i) c.read(r);
      ADD_FAILURE() << "no fault for " << c.text;
    } catch (const DefinitionFault& fault) {
      EXPECT_EQ(fault.what(), c.expected);
    }
  }
}

}  // namespace
}  // namespace lmr
