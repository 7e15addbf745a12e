/*
 * Checks what the keys of the code and text rules leave in the image, from single nibbles to whole
 * channel names. Table cases set up a field and its bytes, run the keys through the shared
 * RuleTest and compare the stored bytes. The channel name proposals have a fixture of their own,
 * because they also depend on the channel's entry number, two code tables and the hidden-digits
 * byte. Those tests write these bytes first, then edit record 6 and read the name back.
 */
#include "editor/edit_test_fixture.h"
#include "fields/field_kinds.h"

namespace lmr {
namespace {

// A separate suite name binds the code cases to this class while the run itself stays in RuleTest.
class CodeRules : public RuleTest {};

TEST_P(CodeRules, StoresTheExpectedBytes) {
  Run();
}

// Gives one entry per character at consecutive addresses. Padding is not added, so expected blanks
// must be spelled out, as in "AB  ".
Bytes Chars(int address, const std::string& text) {
  Bytes bytes;
  for (char c : text) bytes.push_back({address++, static_cast<unsigned char>(c)});
  return bytes;
}

// Joins text bytes with the flag byte that changes in the same store, so one case can expect both.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Seven code digits and a kept eighth fill four bytes: with group digit A, "12*45" becomes 12 A4
// 5F F3, where the star gives A, the two blanks give F and the final 3 was there before. A single
// digit changes one nibble, so 3C becomes 4C on kind 31 and 3B on kind 32. Records advance from
// the field's address: name 6 lies at 0x180 + 6 * 8 = 0x1B0. An explicit false marks cases that
// store nothing, unlike k65_enter, which stores the same text again.
const RuleCase kCodeCases[] = {
    // 5-tone systems: shown order and code order differ on the f group.
    {"system_small_f", 91, {0x100}, {{0x100, 0x13}}, "ZVEI1", " ", {{0x100, 0x53}}, true, 'f'},
    {"system_f", 91, {0x100}, {{0x100, 0x13}}, "ZVEI1", " ", {{0x100, 0x23}}, true, 'F'},
    {"system_popup_esc", 91, {0x100}, {{0x100, 0x13}}, "ZVEI1", "\r\x1b", {}, false, 'F'},
    // 5-tone codes with the group digit A; the eighth digit is kept.
    {"code_star",
     121,
     {0x200, 4},
     {{0x015, 0xA0}, {0x203, 0x03}},
     "       ",
     "12*45\r",
     {{0x200, 0x12}, {0x201, 0xA4}, {0x202, 0x5F}, {0x203, 0xF3}},
     true,
     '@',
     "62"},
    {"code_g",
     124,
     {0x200, 4},
     {{0x015, 0xA0}, {0x243, 0x03}},
     "       ",
     "12g45\r",
     {{0x240, 0x12}, {0x241, 0xA4}, {0x242, 0x5F}, {0x243, 0xF3}},
     true,
     '@',
     "62"},
    {"code_stars_kept",
     121,
     {0x200, 4},
     {{0x015, 0xA0}, {0x203, 0x03}},
     "*******",
     "\r\r",
     {{0x200, 0xAA}, {0x201, 0xAA}, {0x202, 0xAA}, {0x203, 0xA3}},
     true,
     '@',
     "62"},
    {"code_f_refused", 121, {0x200, 4}, {}, "       ", "F", {}, false, '@', "62"},
    {"code_esc", 121, {0x200, 4}, {}, "       ", "12\x1b", {}, false, '@', "62"},
    // Single digits.
    {"digit_high_next", 31, {0x100}, {{0x100, 0x3C}}, "3", " ", {{0x100, 0x4C}}},
    {"digit_high_typed", 31, {0x100}, {{0x100, 0x3C}}, "3", "b", {{0x100, 0xBC}}},
    {"digit_enter", 31, {0x100}, {{0x100, 0x3C}}, "3", "\r", {}, false},
    {"digit_unset", 31, {0x100}, {{0x100, 0xFC}}, "*", " ", {{0x100, 0x0C}}},
    {"digit_low_previous", 32, {0x100}, {{0x100, 0x3C}}, "C", "\b", {{0x100, 0x3B}}},
    {"digit_f_wraps", 33, {0x100}, {{0x100, 0xFC}}, "F", " ", {{0x100, 0x0C}}},
    {"digit_not_in_set", 32, {0x100}, {{0x100, 0x3C}}, "C", "f", {}, false},
    // Texts and their in-use flags.
    {"k64_tab", 64, {0x120, 4}, {}, "    ", "\t", {{kMessageInUse.address, 0x40}}},
    {"k64_text",
     64,
     {0x120, 4},
     {},
     "    ",
     "AB\r",
     Chars(0x120, "AB  ") + Bytes{{kMessageInUse.address, 0x40}}},
    {"k64_blank",
     64,
     {0x120, 4},
     Chars(0x120, "WXYZ") + Bytes{{kMessageInUse.address, 0x40}},
     "WXYZ",
     " \r",
     {{kMessageInUse.address, 0x00}}},
    {"k64_esc", 64, {0x120, 4}, {}, "    ", "AB\x1b", {}, false},
    {"k64_control_key", 64, {0x120, 4}, {}, "    ", "\x01", {}, false},
    {"k65_blank", 65, {0x120, 4}, Chars(0x120, "WXYZ"), "WXYZ", " \r", Chars(0x120, "    ")},
    {"k65_tab_goes_on", 65, {0x120, 4}, {}, "    ", "A\tB\r", Chars(0x120, "AB  ")},
    {"k65_enter", 65, {0x120, 4}, Chars(0x120, "WXYZ"), "WXYZ", "\r\r", {}},
    {"k136_in_use_is_clear",
     136,
     {0x300, 4},
     {{0x057, 0x40}},
     "    ",
     "Q\r",
     Chars(0x308, "Q   ") + Bytes{{0x057, 0x00}},
     true,
     '@',
     "64",
     1},
    {"k110_in_use_is_set",
     110,
     {0x200, 2},
     {},
     "  ",
     "Hi\r",
     Chars(0x208, "Hi") + Bytes{{0x30E, 0x08}},
     true,
     '@',
     "63",
     1},
    // Channel names; record 6 proposes "  ch07".
    {"name_typed",
     93,
     {0x180, 8},
     {},
     "        ",
     "AB\r",
     Chars(0x1B0, "  AB    "),
     true,
     'J',
     "61",
     6},
    {"name_enter",
     93,
     {0x180, 8},
     {},
     "ABCDEFGH",
     "\r\r",
     Chars(0x1B0, "ABCDEFGH"),
     true,
     'J',
     "61",
     6},
    {"name_proposal",
     93,
     {0x180, 8},
     {},
     "ABCDEFGH",
     "\t\r",
     Chars(0x1B0, "  ch07  "),
     true,
     'J',
     "61",
     6},
    {"name_proposal_stays",
     93,
     {0x180, 8},
     {},
     "ABCDEFGH",
     "\t\t\t\r",
     Chars(0x1B0, "  ch07  "),
     true,
     'J',
     "61",
     6},
    {"name_proposal_edited",
     93,
     {0x180, 8},
     {},
     "ABCDEFGH",
     "\tX\r",
     Chars(0x1B0, "  ch07X "),
     true,
     'J',
     "61",
     6},
    {"name_esc", 93, {0x180, 8}, {}, "ABCDEFGH", "\t\x1b", {}, false, 'J', "61", 6},
    {"name_control_key", 93, {0x180, 8}, {}, "ABCDEFGH", "\x02", {}, false, 'J', "61", 6},
};

// CaseName labels the runs, so a failure points to its row in the table.
INSTANTIATE_TEST_SUITE_P(Codes, CodeRules, ::testing::ValuesIn(kCodeCases), CaseName);

// On the F group the proposals show the 5-tone code of the channel's entry.
class ChannelNameProposals : public EditFieldTest {
 protected:
  // The proposals are formatted through the field table, so the entry field 88 and both code
  // fields, 121 and 124, must be there besides the name field 93.
  void SetUp() override {
    EditFieldTest::SetUp();
    def.radio_type = 'F';
    Field(93, 0x180, 8);
    // Channel entries are 0x10 bytes apart, which puts the entry of record 6 at 0x0C0, the byte
    // the tests set.
    Field(88, 0x060, 1, 6, 7);
    Field(121, 0x200, 4);
    Field(124, 0x200, 4);
    Set({{0x015, 0xF0}, {kHiddenDigitsAddress, 0x82}});
  }

  // Each call starts again from the shown name "ABCDEFGH", so the number of Tabs alone decides
  // which proposal is stored, even when a test calls this several times.
  std::string NameAfter(const std::string& keys) {
    Edit(93, "ABCDEFGH", keys, 6);
    return ReadBytes(image, 0x1B0, 8);
  }
};

// Entry 3 leads to 0x200 + 2 * 4 = 0x208 and the code 1234567. The fourth Tab must return to the
// first proposal.
TEST_F(ChannelNameProposals, TabsCycleThroughTheThreeProposals) {
  Set({{0x0C0, 2}});  // entry 3: kind 121, index 2
  Set({{0x208, 0x12}, {0x209, 0x34}, {0x20A, 0x56}, {0x20B, 0x7F}});
  // Bits 7 and 1 of the hidden-digits byte leave out the first and seventh digits.
  EXPECT_EQ(NameAfter("\t\r"), "  23456 ");
  // The number, a space and " 23456 " make ten characters, of which the first eight fit the name,
  // so the 6 is lost.
  EXPECT_EQ(NameAfter("\t\t\r"), "07  2345");
  EXPECT_EQ(NameAfter("\t\t\t\r"), "  ch07  ");
  EXPECT_EQ(NameAfter("\t\t\t\t\r"), "  23456 ");
}

// The second table starts at 0x240, so index 1 is at 0x244. With no digit hidden, the leading
// space and seven digits fill the name exactly; the eighth nibble is not shown.
TEST_F(ChannelNameProposals, EntriesFrom17UseTheSecondCodeTable) {
  Set({{kHiddenDigitsAddress, 0x00}, {0x0C0, 17}});  // entry 18: kind 124, index 1
  Set({{0x244, 0x98}, {0x245, 0x76}, {0x246, 0x54}, {0x247, 0x3F}});
  EXPECT_EQ(NameAfter("\t\r"), " 9876543");
}

// 0x40 sets bit 6, the entry's OFF flag. With no code to offer, a second Tab proposes the channel
// number again.
TEST_F(ChannelNameProposals, EntryOffProposesOnlyTheChannelNumber) {
  Set({{0x0C0, 0x40}});
  EXPECT_EQ(NameAfter("\t\t\r"), "  ch07  ");
}

}  // namespace
}  // namespace lmr
