/*
 * The tests put hex bytes into an image, point a field table entry at them and compare the shown
 * text with a literal. Most go through a table of Case rows: Check walks the rows, and Format
 * builds an image and table afresh for each, so no row depends on another. Format also holds
 * AppendFieldText to the same text and width as FormatField. The last two tests build their own
 * image, since they need fixed widths, several records or a screen code other than 0.
 */
#include "fields/format.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "fields/field_kinds.h"
#include "image/conversions.h"

namespace lmr {
namespace {

constexpr int kAt = 0x200;  // every field of the table cases lives here

// One row: the bytes to write, the kind and width to ask for, and the text expected back. The
// default field is one byte at kAt with bits 0, 1 and 2, so a row gives its own only when length
// or bits differ. A row that sets a field must state the radio type too, as the members are filled
// in order.
struct Case {
  int kind;
  std::vector<std::pair<int, std::string_view>> bytes;  // address, hex
  int width;
  std::string_view text;
  char radio_type = 'N';
  ImageField field = {kAt, 1, 0, 1, 2};
};

// Returns the shown text and checks the width on the way. It uses EXPECT because gtest's ASSERT
// macros need a function that returns void.
std::string Format(const Case& c) {
  CloneImage image;
  for (const auto& [address, hex] : c.bytes) WriteBytes(image, address, HexToBytes(hex));
  FieldTable table;
  table.fields[c.kind] = c.field;
  const FieldSource source{image, table, c.radio_type, 0};
  const FieldText shown = FormatField(source, c.kind, 0, c.width);
  // Holds only for kinds that take the caller's width; kinds that fix their own have a separate
  // test below.
  EXPECT_EQ(shown.width, c.width) << "kind " << c.kind;
  // Appended to a buffer that holds text already, the same text follows it.
  std::string buffer = "before|";
  // The buffer starts non-empty so that a rule which clears out, or writes from position 0 instead
  // of its end, fails here.
  EXPECT_EQ(AppendFieldText(source, c.kind, 0, c.width, buffer), shown.width) << "kind " << c.kind;
  EXPECT_EQ(buffer, "before|" + shown.text) << "kind " << c.kind;
  return shown.text;
}

// Goes on after a mismatch, so one run reports every failing row; the message names kind and radio
// type because several rows share a kind.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c), c.text) << "kind " << c.kind << " radio type " << c.radio_type;
  }
}

// The casts are needed because braces reject narrowing an int that is not a constant.
ImageField Field(int length, int bit_a = 0, int bit_b = 1, int bit_c = 2) {
  return {kAt, static_cast<int16_t>(length), static_cast<int16_t>(bit_a),
          static_cast<int16_t>(bit_b), static_cast<int16_t>(bit_c)};
}

// Stars fill the width where the stored number has no valid value, so rows sit on both sides of
// each limit: for kind 68, 0x96 is 150 and shows 15.000, while 0x97 shows stars. Kind 36 counts
// from 1, so 0x17, which is 23, shows 24. The two-byte kinds count hundredths: 0x0BB8 is 3000 and
// shows 30.000, but 3001 is refused.
TEST(FormatField, Numbers) {
  Check({
      {4, {{kAt, "FF"}}, 7, "  0.255"},
      {9, {{kAt, "00"}}, 7, "*******"},
      {9, {{kAt, "01"}}, 7, "  0.010"},
      {53, {{kAt, "19"}}, 7, "  2.500"},
      {68, {{kAt, "09"}}, 5, "*****"},
      {68, {{kAt, "97"}}, 5, "*****"},
      {68, {{kAt, "96"}}, 7, " 15.000"},
      {60, {{kAt, "FF"}}, 7, "255.000"},
      {60, {{kAt, "FF"}}, 5, "5.000"},  // cut on the left
      {161, {{kAt, "00"}}, 5, "*****"},
      {8, {{kAt, "00"}}, 5, "  OFF"},
      {8, {{kAt, "32"}}, 7, "  0.500"},
      {59, {{kAt, "00"}}, 4, " OFF"},
      {169, {{kAt, "7F"}}, 7, "  4.000"},
      {169, {{kAt, "2F"}}, 7, "  2.000"},  // 1.5 rounds to 2
      {169, {{kAt, "4F"}}, 7, "  2.000"},  // 2.5 rounds to 2
      {169, {{kAt, "0F"}}, 7, "  0.000"},
      {170, {{kAt, "0F"}}, 7, "  8.000"},
      {36, {{kAt, "17"}}, 3, " 24"},
      {36, {{kAt, "18"}}, 3, "***"},
      {70, {{kAt, "00"}}, 3, "  1"},
      {70, {{kAt, "00"}, {kNoPriorityChannel.address, "10"}}, 3, " __"},
      {61, {{kAt, "0BB8"}}, 7, " 30.000", 'N', Field(2)},
      {61, {{kAt, "0BB9"}}, 7, "*******", 'N', Field(2)},
      {61, {{kAt, "8000"}}, 7, "*******", 'N', Field(2)},
      {61, {{kAt, "0000"}}, 7, "  0.000", 'N', Field(2)},
      {62, {{kAt, "0000"}}, 7, "    OFF", 'N', Field(2)},
      {63, {{kAt, "0BB9"}}, 7, "*******", 'N', Field(2)},
      {63, {{kAt, "639C"}}, 7, "255.000", 'N', Field(2)},
      {63, {{kAt, "6400"}}, 7, "*******", 'N', Field(2)},  // 256 is above the limit
  });
}

// The low five bits hold a number shown one higher, and the bits above it are flags: 0x45 has bit
// 6 set and 5 below it, which gives "6*". For kind 103 the same byte 0x85 is 6 or stars depending
// on the radio type.
TEST(FormatField, NumberedFlagsAndCallTypes) {
  Check({
      {87, {{kAt, "45"}}, 4, "  6*", 'N', Field(1, 7, 6)},
      {88, {{kAt, "1F"}}, 4, " 32 ", 'N', Field(1, 7, 6)},
      {89, {{kAt, "85"}}, 4, " OFF", 'N', Field(1, 7, 6)},
      {103, {{kAt, "00"}}, 3, "OFF"},
      {103, {{kAt, "20"}}, 3, "SGL"},
      {103, {{kAt, "40"}}, 3, "STN", 'f'},
      {103, {{kAt, "40"}}, 3, "***", 'J'},
      {103, {{kAt, "85"}}, 3, "  6", '@'},
      {103, {{kAt, "9F"}}, 3, " 32", 'F'},
      {103, {{kAt, "85"}}, 3, "***", 'N'},
      {103, {{kAt, "21"}}, 3, "***", 'F'},
  });
}

// A code without an item shows the list's own stars, and short items are padded on the right.
// Kinds 90 and 96 also read the byte before the field, hence the writes at kAt - 1. Kind 82 has
// different items for each radio type, so the same byte 01 reads Single, 5-Tone or 2-Tone.
TEST(FormatField, ChoicesCodedInBits) {
  Check({
      {40, {{kAt, "01"}}, 3, "ON "},
      {40, {{kAt, "00"}}, 4, "OFF "},
      {11, {{kAt, "01"}}, 8, "-(Minus)"},
      {80, {{kAt, "00"}}, 7, "Enable "},
      {97, {{kAt, "01"}}, 7, "Timer A"},
      {78, {{kAt, "03"}}, 4, "****"},
      {94, {{kAt, "02"}}, 7, "Log OFF"},
      {137, {{kAt, "03"}}, 6, "Mode 3"},
      {107, {{kAt, "07"}}, 9, "PiRo(RPT)"},
      {107, {{kAt, "04"}}, 9, "*********"},
      {90, {{kAt, "01"}, {kAt - 1, "00"}}, 3, "OFF"},
      {90, {{kAt, "00"}, {kAt - 1, "00"}}, 3, "BTM"},
      {90, {{kAt, "00"}, {kAt - 1, "01"}}, 3, "Top"},
      {96, {{kAt, "01"}, {kAt - 1, "02"}}, 8, "ON      ", 'J'},
      {96, {{kAt, "01"}, {kAt - 1, "00"}}, 8, "********", 'J'},
      {96, {{kAt, "01"}, {kAt - 1, "00"}}, 8, "ON & #32", '`'},
      {82, {{kAt, "01"}}, 6, "Single", 'j'},
      {82, {{kAt, "01"}}, 6, "Single", '`'},
      {82, {{kAt, "00"}}, 6, "CTCSS ", 'n'},
      {82, {{kAt, "01"}}, 6, "5-Tone", 'f'},
      {82, {{kAt, "01"}}, 6, "2-Tone", 'L'},
  });
}

// Kinds 21 and 22 read the two halves of one byte: 0xB3 gives code 11, Beep, and code 3, Priority
// CH. The flag rows 34 and 102 take the same byte 0x82 in opposite senses, a set bit hiding the
// digit in one and showing it in the other.
TEST(FormatField, KeyFunctionsSystemsAndDigits) {
  Check({
      {21, {{kAt, "B3"}}, 13, "Beep         "},
      {22, {{kAt, "B3"}}, 13, "Priority CH  "},
      {24, {{kAt, "00B9"}}, 11, "Scan Select", 'N', Field(2)},
      {21, {{kAt, "C0"}}, 4, "Call", 'F'},
      {21, {{kAt, "C0"}}, 4, "****", 'N'},
      {21, {{kAt, "D0"}}, 12, "Emergency(S)", 'f'},
      {21, {{kAt, "E0"}}, 12, "Emergency(R)", '`'},
      {21, {{kAt, "D0"}}, 13, "*************", '@'},
      {91, {{kAt, "40"}}, 5, "EEA2 ", 'f'},
      {91, {{kAt, "40"}}, 5, "DAPL ", 'F'},
      {91, {{kAt, "50"}}, 5, "ZVEI2", '`'},
      {91, {{kAt, "60"}}, 5, "     ", 'f'},
      {31, {{kAt, "F0"}}, 1, "*"},
      {32, {{kAt, "0A"}}, 2, "A "},
      {33, {{kAt, "F0"}}, 1, "F"},
      {34, {{kAt, "82"}}, 8, "_23456_ "},
      {102, {{kAt, "82"}}, 7, "1_____7"},
      {92, {{kAt, "09"}}, 4, "_23_"},
  });
}

// The same bytes show as text or as blanks depending on a flag elsewhere in the image. Kind 136
// has the opposite sense to 64 and 110: there the set flag blanks the text.
TEST(FormatField, TextsFollowTheirInUseFlags) {
  Check({
      {65, {{kAt, "414243"}}, 5, "ABC  ", 'N', Field(3)},
      {93, {{kAt, "41424344"}}, 2, "AB", 'N', Field(4)},
      {64, {{kAt, "414243"}}, 3, "   ", 'N', Field(3)},
      {64, {{kAt, "414243"}, {kMessageInUse.address, "40"}}, 3, "ABC", 'N', Field(3)},
      {136, {{kAt, "414243"}}, 3, "ABC", 'N', Field(3)},
      {136, {{kAt, "414243"}, {kBankNameUnused.address, "40"}}, 3, "   ", 'N', Field(3)},
      {110, {{kAt, "414243"}}, 3, "   ", 'N', Field(3)},
      {110, {{kAt, "414243"}, {kEntryTextInUse.address, "08"}}, 3, "ABC", 'N', Field(3)},
  });
}

TEST(FormatField, FrequenciesTonesAndCodes) {
  // Bits 7 and 6 lie in the first of the three bytes: 0x80 there shows INHIBIT, and 0x45 has bit 6
  // set.
  ImageField frequency = Field(3, 7, 6);
  ImageField tone = Field(2, 3, 2, 1);
  // Kinds 73 and 74 compare with the value four bytes earlier and show "<-" when the two count as
  // equal, even if some bits differ, as with 1009 against 0009. In the code rows a nibble F shows
  // as a blank.
  Check({
      {71, {{kAt, "071610"}}, 10, "145.12500 ", 'N', frequency},
      {71, {{kAt, "800000"}}, 9, "INHIBIT  ", 'N', frequency},
      {73, {{kAt - 4, "071610"}, {kAt, "071613"}}, 9, "   <-    ", 'N', frequency},
      {73, {{kAt - 4, "071610"}, {kAt, "45AB20"}}, 9, "145.11250", 'N', frequency},
      {72, {{kAt, "0009"}}, 6, " 88.5 ", 'N', tone},
      {72, {{kAt, "0413"}}, 4, "023N", 'J', tone},
      {72, {{kAt, "0413"}}, 4, "****", 'N', tone},
      {74, {{kAt - 4, "0009"}, {kAt, "1009"}}, 5, " <-  ", 'N', tone},
      {74, {{kAt - 4, "0009"}, {kAt, "0001"}}, 5, " 67.0", 'N', tone},
      {101, {{kAt, "12AFFFF3"}, {0x015, "A0"}}, 9, "12*    3 ", 'N', Field(4)},
      {124, {{kAt, "FFFFFFFF"}}, 7, "       ", 'N', Field(4)},
  });
}

TEST(FormatField, OffsetAndFlagRowsFixTheirOwnWidth) {
  CloneImage image;
  WriteBytes(image, kAt, HexToBytes("03E80320"));
  WriteBytes(image, 0x300, HexToBytes("2A80"));  // 1-based flags 3, 5, 7 and 9 set
  FieldTable table;
  table.fields[2] = {kAt, 4, 0, 0, 0};
  // Flags 3 to 11 are nine characters, and a set flag hides its digit: flags 3, 5, 7 and 9 are
  // characters 1, 3, 5 and 7, which leaves "_2_4_6_89".
  table.fields[131] = {0x300, 2, 3, 11, 0};  // flags 3-11, 1-based
  table.fields[133] = {0x300, 2, 3, 7, 0};
  FieldSource source{image, table, 'N', 0};
  const std::pair<int, std::string_view> cases[] = {
      {2, "  5.00000 "}, {131, "_2_4_6_89"}, {133, "_1_3_"}};
  for (const auto& [kind, text] : cases) {
    // One width is too narrow and one too wide; neither may cut, pad or change the reported width.
    for (int given : {3, 20}) {
      const FieldText shown = FormatField(source, kind, 0, given);
      EXPECT_EQ(shown.text, text) << kind;
      EXPECT_EQ(shown.width, static_cast<int>(text.size())) << kind;
    }
  }
}

TEST(FormatField, BlockedEmptyAndUnknownFields) {
  CloneImage image;
  // Records of this field lie 8 bytes apart, so this is record 1; its eight digits are later cut
  // to the width of 7.
  WriteBytes(image, 0x100 + 8, HexToBytes("12345678"));
  FieldTable table;
  table.fields[101] = {0x100, 4, 0, 0, 0};
  table.fields[102] = {0x100, 1, 0, 0, 0};
  table.fields[71] = {0x060, 3, 7, 6, 0};
  // The row's two cells name kind 0 for record 0, which shows nothing, and kind 71 for record 1.
  table.grid5 = {1, 2, {0, 71}};
  int width = 7;
  // On screen 63 these two kinds are blocked for record 0 alone, so dashes fill the width whatever
  // the bytes hold.
  EXPECT_EQ(FormatField({image, table, 'N', 63}, 101, 0, width).text, "-------");
  EXPECT_EQ(FormatField({image, table, 'N', 63}, 102, 0, width).text, "-------");
  EXPECT_EQ(FormatField({image, table, 'N', 63}, 101, 1, width).text, "1234567");
  EXPECT_EQ(FormatField({image, table, 'N', 61}, 1, 0, width).text, "");
  EXPECT_EQ(FormatField({image, table, 'N', 61}, 0, 0, width).text, "");
  // Screen 65: row 1 of the grid is kind 143; each cell names its own kind.
  EXPECT_EQ(FormatField({image, table, 'N', 65}, 143, 0, width).text, "");
  width = 9;
  EXPECT_EQ(FormatField({image, table, 'N', 65}, 143, 1, width).text, "  0.00000");
  EXPECT_EQ(FormatField({image, table, 'N', 65}, 143, 1, width).width, 9);
}

}  // namespace
}  // namespace lmr
