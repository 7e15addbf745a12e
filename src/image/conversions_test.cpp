/*
 * Checks the text, digit, fixed-width list, decimal and rounding helpers against tables of inputs
 * and expected results. Most tests hold an array of cases and loop over it with EXPECT macros,
 * which carry on after a failure, so one bad row does not hide the rows behind it. The digit
 * helpers are also compared with what snprintf writes, and every byte value is taken to digits and
 * back. No state passes from one test to another.
 */
#include "image/conversions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace lmr {
namespace {

// Holds the call in a function object, so helpers with different parameter lists fit in one table.
// The call is made only in the loop, where name labels a failure.
struct TextCase {
  const char* name;
  std::function<std::string()> run;
  std::string expected;
};

// The HexToBytes rows show that a blank or bad character still takes up its place in a pair: " F1
// " splits into " F" and "1 ", giving 0F 01, not F1. "1GG2" splits into "1G" and "G2", giving 01
// and 00. The input with a zero byte passes its length explicitly, because a plain literal would
// end at that zero.
TEST(ConversionsTest, TextFunctions) {
  const TextCase cases[] = {
      {"PadRight cuts", [] { return PadRight(5, "ABCDEFG"); }, "ABCDE"},
      {"PadRight pads", [] { return PadRight(5, "AB"); }, "AB   "},
      {"PadLeft keeps rightmost", [] { return PadLeft(5, "ABCDEFG"); }, "CDEFG"},
      {"PadLeft pads", [] { return PadLeft(5, "7"); }, "    7"},
      {"PadLeft zero width", [] { return PadLeft(0, "7"); }, ""},
      {"DropRight", [] { return DropRight("ABCDE", 2); }, "ABC"},
      {"DropRight all", [] { return DropRight("AB", 2); }, ""},
      {"ReplaceAll no re-search", [] { return ReplaceAll("aXa", "a", "aa"); }, "aaXaa"},
      {"ReplaceAll shrinks", [] { return ReplaceAll("aaaa", "aa", "a"); }, "aa"},
      {"ReplaceAll none", [] { return ReplaceAll("abc", "x", "y"); }, "abc"},
      {"Trim", [] { return Trim("  a b  "); }, "a b"},
      {"Trim blanks only", [] { return Trim("   "); }, ""},
      {"TrimRight", [] { return TrimRight("  a  "); }, "  a"},
      {"ToUpper ASCII only", [] { return ToUpper("ab\x82z9"); }, "AB\x82Z9"},
      {"BytesToHex", [] { return BytesToHex(std::string("\x01\xAB\x00", 3)); }, "01AB00"},
      {"BytesToHex empty", [] { return BytesToHex(""); }, ""},
      {"HexToBytes marker", [] { return BytesToHex(HexToBytes("0123456789ABCDEF")); },
       "0123456789ABCDEF"},
      {"HexToBytes odd digit ignored", [] { return BytesToHex(HexToBytes("1F2")); }, "1F"},
      {"HexToBytes lower case", [] { return BytesToHex(HexToBytes("ab")); }, "AB"},
      {"HexToBytes blanks ignored", [] { return BytesToHex(HexToBytes(" F1 ")); }, "0F01"},
      {"HexToBytes stops at non-hex", [] { return BytesToHex(HexToBytes("1GG2")); }, "0100"},
      {"HexToBytes blank or bad pairs", [] { return BytesToHex(HexToBytes("1   G1 Gf-a")); },
       "010000000F"},
      {"HexToBytes empty", [] { return HexToBytes(""); }, ""},
      {"Item 2", [] { return Item("OFFON ", 2, 3); }, "ON "},
      {"Item past end", [] { return Item("OFFON ", 3, 3); }, ""},
      {"Item 0", [] { return Item("OFFON ", 0, 3); }, ""},
      {"Item short at end", [] { return Item("OFFON", 2, 3); }, "ON"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.name;
}

// The rows fix which end is lost when a number does not fit: "1234.5" with three whole places
// keeps the rightmost digits, "234.5", while extra decimals are cut and not rounded, so "-2.75"
// with one decimal gives "-2.7". A second point makes the result empty.
TEST(ConversionsTest, FormatDecimal) {
  struct Case {
    const char* number;
    int int_width;
    int frac_width;
    std::string expected;
  } const cases[] = {
      {"2.5", 3, 3, "  2.500"}, {"145.125", 3, 5, "145.12500"},
      {"7", 3, 3, "  7.000"},   {"1234.5", 3, 1, "234.5"},
      {"1.2.3", 3, 3, ""},      {".5", 2, 1, " 0.5"},
      {"  12  ", 4, 0, "  12"}, {"3.14159", 1, 2, "3.14"},
      {" 1.", 2, 2, " 1.00"},   {"-2.75  ", 3, 1, " -2.7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDecimal(c.number, c.int_width, c.frac_width), c.expected) << c.number;
  }
  // The point argument is both the character looked for in the input and the one written, so
  // "12,5" becomes " 12,50".
  EXPECT_EQ(FormatDecimal("12,5", 3, 2, ','), " 12,50");
}

// LayFixed writes what printf's "%3d.%0Nd" writes, past three whole digits too.
TEST(ConversionsTest, LayFixedAsPrintfWould) {
  // The values lie on both sides of the step where the whole part outgrows its three columns: with
  // three decimals 999999 gives 999.999 and 1234567 gives 1234.567.
  const int64_t values[] = {0, 7, 1000, 12345, 99999, 100000, 999999, 1234567, 99999999};
  for (int decimals : {3, 5}) {
    const int64_t scale = decimals == 3 ? 1000 : 100000;
    for (int64_t v : values) {
      char expected[40];
      // Every value fits an int, so the casts that %d needs lose nothing.
      std::snprintf(expected, sizeof expected, "%3d.%0*d", static_cast<int>(v / scale), decimals,
                    static_cast<int>(v % scale));
      char text[40];
      // The string is built from the range between text and the returned end, so the written
      // characters need no terminating zero.
      EXPECT_EQ(std::string(text, LayFixed(text, v, decimals)), expected) << v << " " << decimals;
    }
  }
}

// The digit count, not the value, picks the sign rule. "FFF6" has four digits and reads as 65526 -
// 65536 = -10, while "0000FFF6" has eight and stays 65526. "FFFFF" has five, so its top digit is
// no sign in 32 bits.
TEST(ConversionsTest, HexValues) {
  struct Case {
    const char* digits;
    int32_t value;
    uint32_t unsigned_value;
  } const cases[] = {
      {"FF", 255, 255},
      {"FFF6", -10, 65526},
      {"FFFF", -1, 65535},
      {"8000", -32768, 32768},
      {"7FFF", 32767, 32767},
      {"FFFFF", 1048575, 1048575},
      {"FFFFFFFF", -1, 0xFFFFFFFFu},
      {"0000FFF6", 65526, 65526},
      {"ab", 171, 171},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexValue(c.digits), c.value) << c.digits;
    EXPECT_EQ(HexValueUnsigned(c.digits), c.unsigned_value) << c.digits;
  }
}

// Every byte both ways: its two digits as printf writes them, read back in
// either case, plainly or not.
TEST(ConversionsTest, EveryByteAsDigits) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02X", b);
    // Built with a count so that byte 0 gives a string of length one.
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(BytesToHex(byte), expected) << b;
    // The buffer now holds the lower-case digits, which the reads below take as input; the
    // upper-case ones have already been compared.
    std::snprintf(expected, sizeof expected, "%02x", b);
    uint8_t read = 0;
    EXPECT_EQ(PlainHexToBytesInto(expected, &read), 1u) << b;
    EXPECT_EQ(read, b) << b;
    EXPECT_EQ(HexToBytes(expected), byte) << b;
    EXPECT_EQ(HexToBytes(BytesToHex(byte)), byte) << b;
  }
  uint8_t bytes[3] = {};
  EXPECT_EQ(PlainHexToBytesInto("12A 34", bytes), 1u) << "stops at a blank";
  EXPECT_EQ(PlainHexToBytesInto("12345", bytes), 2u) << "an odd last digit is dropped";
  // These characters sit right next to the digit ranges: '/' and ':' around 0-9, '@' and 'G'
  // around A-F, 'g' after f. 0xB0 is '0' with the top bit set. Its literal is split in two because
  // a hex escape would otherwise swallow the following 0 as another digit.
  for (std::string_view stray : {"G0", "0G",
                                 "\xB0"
                                 "0",
                                 "0/", ":0", "@0", "0g"}) {
    EXPECT_EQ(PlainHexToBytesInto(stray, bytes), 0u) << stray;
  }
}

// A BCD byte needs both halves in 0-9, so 0x1A fails on its low half and 0xA0 on its high half.
// Empty text passes both checks, as it holds nothing that could fail. AllCharsIn tells upper from
// lower case.
TEST(ConversionsTest, CharacterClasses) {
  EXPECT_TRUE(IsBcdBytes("\x19\x99"));
  EXPECT_TRUE(IsBcdBytes(""));
  EXPECT_FALSE(IsBcdBytes("\x1A"));
  EXPECT_FALSE(IsBcdBytes("\xA0"));
  EXPECT_TRUE(AllCharsIn("0110", "01"));
  EXPECT_TRUE(AllCharsIn("", "01"));
  EXPECT_FALSE(AllCharsIn("012", "01"));
  EXPECT_FALSE(AllCharsIn("a", "A"));
}

// find is a 1-based character position and index a 1-based item number, with 0 for no match: "on "
// in "OFFON " starts at character 4 and is item 2. Case is ignored. A leading blank defeats the
// plain lookups, but the trimmed one still finds " on     " at 9.
TEST(ConversionsTest, ItemLookup) {
  struct Case {
    const char* list;
    const char* item;
    int find;
    int index;
    int find_trimmed;
  } const cases[] = {
      {"OFFON ", "on ", 4, 2, 4},
      {"OFFON ", "OFF", 1, 1, 1},
      {"OFFON ", "XX ", 0, 0, 0},
      {"OFF     ON      ", " on     ", 0, 0, 9},
      {"OFFON ", "", 1, 0, 1},
      {"", "OFF", 0, 0, 0},
      {"ABCD", "CD", 3, 2, 3},
      {"ABCD", "BC", 0, 0, 0},   // steps by the item's width, never inside an item
      {"AAAB", "B  ", 0, 0, 4},  // the short last piece still matches when trimmed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + "|" + c.item);
    EXPECT_EQ(FindItem(c.list, c.item), c.find);
    EXPECT_EQ(ItemIndex(c.list, c.item), c.index);
    EXPECT_EQ(FindItemTrimmed(c.list, c.item), c.find_trimmed);
  }
}

TEST(ConversionsTest, RoundHalfEven) {
  struct Case {
    double x;
    int64_t expected;
  } const cases[] = {
      {2.5, 2},   {3.5, 4},  {2.4999, 2}, {2.5001, 3}, {-2.5, -2},
      {-3.5, -4}, {-0.4, 0}, {0.5, 0},    {7.0, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.expected) << c.x;
}

}  // namespace
}  // namespace lmr
