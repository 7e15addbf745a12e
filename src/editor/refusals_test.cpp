// What the status line says when an entry is refused or limited: the entry
// and why, while what is refused stays refused.
#include "editor/edit_test_fixture.h"

namespace lmr {
namespace {

// Each case types its keys into a field showing the given text and compares the notice word for
// word. An empty notice means that the entry passes without remark, as in_range does.
struct Refusal {
  const char* name;
  int kind;
  std::vector<int> field;  // address, length, BitA, BitB, BitC
  std::string text;        // shown before
  std::string keys;
  std::string notice;
  // True when the entry is stored, whether as typed or held to a limit. The byte comparison is
  // then skipped and the image must no longer be clean.
  bool written = false;
};

class Refusals : public EditFieldTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, SayWhy) {
  const Refusal& c = GetParam();
  const std::vector<int>& f = c.field;
  // Values a case leaves out become length 1 and zero bits, so {0x016} is a single byte at 0x016
  // and kRx leaves BitC at 0.
  Field(c.kind, f[0], f.size() > 1 ? f[1] : 1, f.size() > 2 ? f[2] : 0, f.size() > 3 ? f[3] : 0,
        f.size() > 4 ? f[4] : 0);
  def.radio_type = '@';
  // The copy is taken before the keys run, so a refusal that changes a byte anywhere in the image
  // shows up below.
  const CloneImage before = image;
  Edit(c.kind, c.text, c.keys);
  EXPECT_EQ(ui.notice, c.notice);
  if (!c.written) {
    // The assertion stops at the first byte that differs and prints its address, instead of
    // reporting each one.
    for (int a = 0; a < kImageSize; ++a) ASSERT_EQ(image.bytes[a], before.bytes[a]) << a;
  }
  // The bytes show that the content is unchanged; this flag shows that the image was not marked as
  // changed either.
  EXPECT_EQ(image.clean, !c.written);
}

// The two fields overlap: the three-byte frequency ends in byte 0x062, where the two-byte tone
// begins.
const std::vector<int> kRx = {0x060, 3, 7, 6};
const std::vector<int> kTone = {0x062, 2, 3, 2, 1};

// Notices quote the entry as typed, so 088.4 keeps its leading zero while its neighbours are given
// as 85.4 and 88.5. A limited entry names the bound that is stored instead: 3 on kind 6 is held to
// 2.55.
const Refusal kRefusals[] = {
    {"off_step", 71, kRx, "  0.00000", "156.8031\r", "156.8031: not on the 5 or 6.25 kHz step"},
    {"two_points", 71, kRx, "  0.00000", "1.5.5\r", "1.5.5: one point only, as 145.125"},
    {"frequency_letters", 71, kRx, "  0.00000", "1N5\r",
     "1N5: megahertz in digits and a point, or INHIBIT"},
    {"tone_without_point", 72, kTone, " 67.0", "67\r",
     "67: a tone is typed with its point, as 67.0"},
    {"not_a_tone", 72, kTone, " 67.0", "088.4\r",
     "088.4: not a CTCSS tone; the nearest are 85.4 and 88.5"},
    {"between_tones", 72, kTone, " 67.0", "67.1\r",
     "67.1: not a CTCSS tone; the nearest are 67.0 and 69.3"},
    {"below_tones", 72, kTone, " 67.0", "60.0\r", "60.0: not a CTCSS tone; the lowest is 67.0"},
    {"bad_dcs", 72, kTone, " 67.0", "028N\r", "028N: a DCS code is three digits 0-7, then N or I"},
    {"offset_step", 2, {0x010, 4}, "", "0.0125\r", "0.0125: the offset is a multiple of 0.025 MHz"},
    {"first_key", 71, kRx, "  0.00000", "x", "x: not for this field (F1 shows its keys)"},
    {"character", 71, kRx, "  0.00000", "14?\r",
     "14?: megahertz in digits and a point, or INHIBIT"},
    {"malformed_number", 6, {0x01A}, "0.00", "1.2.3\r", "1.2.3: a number, as 1.5"},
    // Limited, not refused: stored as the limit, with the reason.
    {"highest", 169, {0x016}, "0", "9\r", "9: the highest is 8", true},
    {"lowest", 9, {0x030}, "1.00", "0\r", "0: the lowest is 0.01", true},
    {"highest_scaled", 6, {0x01A}, "0.00", "3\r", "3: the highest is 2.55", true},
    {"highest_count", 36, {0x012}, " 1", "30\r", "30: the highest is 24", true},
    {"highest_frequency", 71, kRx, "  0.00000", "1200\r", "1200: the highest is 799.99500", true},
    {"highest_offset", 2, {0x010, 4}, "", "150\r", "150: the highest is 99.97500", true},
    {"in_range", 169, {0x016}, "0", "5\r", "", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The refused key comes back to the caller unchanged, along with the notice, and nothing is
// written.
TEST_F(EditFieldTest, TheReserveScreenSaysWhyItStaysAsItIs) {
  ui.menu_path = "66";
  Field(69, 0x002);
  EXPECT_EQ(EditField(ctx, 69, 0, "  0", "5"), "5");
  EXPECT_EQ(ui.notice, "this screen changes only in reserve mode (--reserve)");
  EXPECT_TRUE(image.clean);
}

}  // namespace
}  // namespace lmr
