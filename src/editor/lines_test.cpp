/*
 * Runs copy and paste, insert and delete on line screens of two definitions and compares each
 * result with a small model of where every record should have come from. CheckScreens drives this:
 * it takes a LineLayout, runs each LineCase on a fresh image, and compares the shown values from
 * before and after through the case's origin function. It then checks that no bit outside the
 * lines changed and that one undo and one redo restore the exact bytes. The remaining tests cover
 * refusals, numbers that follow a moved line, and setting one text on several lines.
 */
#include "editor/lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "editor/history.h"
#include "editor/line_test_definitions.h"
#include "fields/field_kinds.h"
#include "fields/format.h"
#include "image/conversions.h"
#include "image/field_table.h"
#include "screen/codes.h"

namespace lmr {
namespace {

// Where each record's contents come from after an operation: a record of
// the image before it, or kBlank.
constexpr int kBlank = -1;
using Origin = std::function<int(int record, int count)>;

// Pairs an operation with its expected outcome: run changes the image, and origin says for each
// record which earlier record, or a blank line, it should now show.
struct LineCase {
  const char* name;
  // Arguments are the definition, the layout, the image to change and the blank image, in that
  // order.
  std::function<LineResult(const Definition&, const LineLayout&, CloneImage&, const CloneImage&)>
      run;
  // Answers in record numbers of the image before the operation, so a source that was itself
  // overwritten or moved still counts with its old contents.
  Origin origin;
};

// The origins follow from the shifts. With 10 records, the paste fills records 8 and 9 from 1 and
// 2. The insert makes record 1 blank and record 2 comes from 1. The delete makes record 1 come
// from 3 and record 7 from 9, and leaves 8 and 9 blank.
const LineCase kCases[] = {
    {"copy lines 2-3, paste over the last two",
     [](const Definition& def, const LineLayout& l, CloneImage& image, const CloneImage&) {
       const Clipboard clip{l.code, CopyLines(l, image, 1, 2)};
       // Two lines starting at count - 2 end exactly on the last record; one record further the
       // paste would be refused.
       return PasteLines(def, l, image, clip, l.count - 2);
     },
     [](int r, int n) { return r >= n - 2 ? r - (n - 2) + 1 : r; }},
    {"insert at line 2",
     [](const Definition& def, const LineLayout& l, CloneImage& image, const CloneImage& blank) {
       // An insert needs a last line that is not in use. CheckScreens passes equal images as image
       // and blank, so the last record equals the blank line and the insert goes through.
       return InsertLine(def, l, image, blank, 1);
     },
     [](int r, int) { return r < 1 ? r : (r == 1 ? kBlank : r - 1); }},
    {"delete lines 2-3",
     [](const Definition& def, const LineLayout& l, CloneImage& image, const CloneImage& blank) {
       return DeleteLines(def, l, image, blank, 1, 2);
     },
     [](int r, int n) { return r < 1 ? r : (r + 2 < n ? r + 2 : kBlank); }},
};

// The shown value of every field that moves with the lines, record by
// record; numbers that point to lines are left out (they follow).
std::vector<std::vector<std::string>> Shown(const Definition& def, const LineLayout& l,
                                            const CloneImage& image, int record) {
  const Screen& screen = def.screens[ScreenOf(l.code)];
  std::vector<std::vector<std::string>> shown;
  (void)record;
  for (int r = 0; r < l.count; ++r) {
    std::vector<std::string> line;
    for (size_t f = 0; f < screen.fields.size(); ++f) {
      const ScreenField& field = screen.fields[f];
      // The kind is resolved per record, so lines_of is looked up for what the field really is on
      // this record, not for the kind the screen names.
      const int kind = ResolveField(def.field_table, l.code, field.field_kind, r).kind;
      // A placeholder is stored rather than nothing, so that index f means the same field in each
      // line and whole lines can be compared.
      if (l.bits[f][r].empty() || KindOf(kind).lines_of != 0) {
        line.push_back("");
        continue;
      }
      FieldSource source{image, def.field_table, def.radio_type, l.code};
      line.push_back(FormatField(source, field.field_kind, r, field.width).text);
    }
    shown.push_back(line);
  }
  return shown;
}

// The bits of no line, which no line operation may change unless a number
// that points to a line lives there.
std::set<std::pair<int, int>> Outside(const Definition& def, const LineLayout& l) {
  // Gathers the bits that the layout moves; what is left of the image afterwards must stay as it
  // was.
  std::set<std::pair<int, int>> lines;
  for (const auto& field : l.bits) {
    for (const Bits& bits : field) lines.insert(bits.begin(), bits.end());
  }
  std::set<std::pair<int, int>> outside;
  // Addresses of bytes that hold a number pointing to a line. A moved line rewrites them, so they
  // can't be expected to stay the same.
  std::set<int> numbers;
  // Goes through all screens, not just this one, because a number may live on another screen than
  // the line it points to: channels on screen 61 hold entry numbers of the codes on screen 62.
  for (int s = 1; s <= kScreenCount; ++s) {
    for (const ScreenField& field : def.screens[s].fields) {
      for (int r = 0; r < def.screens[s].header.line_count; ++r) {
        const ResolvedField f = ResolveField(def.field_table, ScreenCode(s), field.field_kind, r);
        if (KindOf(f.kind).lines_of != 0) numbers.insert(f.address);
      }
    }
  }
  for (int a = 0; a < kImageSize; ++a) {
    // Leaves out the whole byte, so the other bits that share it with such a number are not
    // checked here.
    if (numbers.count(a)) continue;
    for (int b = 0; b < 8; ++b) {
      if (!lines.count({a, b})) outside.insert({a, b});
    }
  }
  return outside;
}

// The ASSERT macros return from this function only, so a fatal failure skips the remaining cases
// and screens of this call.
void CheckScreens(const DefinitionAndImage& d, const std::vector<int>& codes) {
  for (int code : codes) {
    const LineLayout l = LinesOf(d.def, code);
    ASSERT_TRUE(l.HasLines()) << code;
    for (const LineCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " on screen " + std::to_string(code));
      // Each case starts from the loaded image again, so no case depends on what the one before it
      // did.
      CloneImage image = d.image;
      const CloneImage blank = d.image;
      const CloneImage before = image;
      const LineResult result = c.run(d.def, l, image, blank);
      ASSERT_EQ(result.refusal, "");
      const auto was = Shown(d.def, l, before, 0);
      const auto now = Shown(d.def, l, image, 0);
      // A blank line is by definition the last record of the blank image, so the expected text is
      // taken from there.
      const auto blank_line = Shown(d.def, l, blank, 0)[l.count - 1];
      for (int r = 0; r < l.count; ++r) {
        const int from = c.origin(r, l.count);
        EXPECT_EQ(now[r], from == kBlank ? blank_line : was[from]) << "record " << r;
      }
      for (const auto& [address, bit] : Outside(d.def, l)) {
        ASSERT_EQ(GetBit(image, bit, address), GetBit(before, bit, address))
            << "outside the lines at 0x" << std::hex << address << " bit " << bit;
      }
      // One undo step takes it all back, a redo puts it in again.
      History history;
      std::string file = "X.CLN";
      CloneImage after = image;
      RecordStep(history, before, after, c.name, {code, 3, 1});
      // Kept apart because Undo and Redo below both work on after itself.
      const ImageBytes done = after.bytes;
      ASSERT_NE(Undo(history, after, file), nullptr);
      EXPECT_EQ(after.bytes, before.bytes);
      // The clean flag has to follow the contents: set once undo is back at the loaded bytes,
      // cleared again by the redo.
      EXPECT_TRUE(after.clean) << "back to the bytes loaded";
      ASSERT_NE(Redo(history, after, file), nullptr);
      EXPECT_EQ(after.bytes, done);
      EXPECT_FALSE(after.clean);
    }
  }
}

TEST(Lines, BundledScreensCopyPasteInsertDelete) {
  CheckScreens(Bundled(), {61, 62, 63, 64});
}

TEST(Lines, SmallLayoutCopyPasteInsertDelete) {
  CheckScreens(SmallLayout(), {61, 62});
}

// These screens can't go through CheckScreens, which stops at its first assertion when a layout
// has no lines.
TEST(Lines, ScreensWhoseRecordsDifferHaveNoLines) {
  const DefinitionAndImage d = Bundled();
  EXPECT_FALSE(LinesOf(d.def, 65).HasLines());
  EXPECT_FALSE(LinesOf(d.def, 66).HasLines());
}

TEST(Lines, Refusals) {
  for (const DefinitionAndImage& d : {Bundled(), SmallLayout()}) {
    const LineLayout l = LinesOf(d.def, 61);
    CloneImage image = d.image;
    const Clipboard two{61, CopyLines(l, image, 0, 1)};
    const CloneImage before = image;
    // The two lines would need records count - 1 and count, and the second does not exist.
    EXPECT_NE(PasteLines(d.def, l, image, two, l.count - 1).refusal, "") << "past the last line";
    EXPECT_NE(PasteLines(d.def, l, image, Clipboard{}, 0).refusal, "") << "nothing copied";
    EXPECT_NE(PasteLines(d.def, l, image, Clipboard{62, two.lines}, 0).refusal, "")
        << "lines of another screen";
    EXPECT_EQ(image.bytes, before.bytes);
    // This paste succeeds and fills the last two records, which puts the last line in use for the
    // insert below.
    ASSERT_EQ(PasteLines(d.def, l, image, two, l.count - 2).refusal, "");
    const CloneImage full = image;
    const std::string last = l.count == 24 ? "24" : std::to_string(l.count);
    EXPECT_EQ(InsertLine(d.def, l, image, d.image, 0).refusal,
              "line " + last + " is in use: delete a line first");
    EXPECT_EQ(image.bytes, full.bytes);
  }
  // The call screen's first line lacks the code fields: no line moves into it.
  const DefinitionAndImage d = Bundled();
  const LineLayout calls = LinesOf(d.def, 63);
  CloneImage image = d.image;
  // An insert at record 0 would push the first line down into the second, and the delete would
  // pull the second up into the first; the two hold different fields, so both are refused and the
  // image stays untouched.
  EXPECT_NE(InsertLine(d.def, calls, image, d.image, 0).refusal, "");
  EXPECT_NE(DeleteLines(d.def, calls, image, d.image, 0, 0).refusal, "");
  EXPECT_EQ(image.bytes, d.image.bytes);
}

// Numbers that point to a line follow it when lines move: entry numbers of
// the channels when codes move, the home channels when channels move.
TEST(Lines, NumbersFollowTheirLines) {
  DefinitionAndImage d = SmallLayout();
  const LineLayout codes = LinesOf(d.def, 62);
  CloneImage image = d.image;
  const LineResult inserted = InsertLine(d.def, codes, image, d.image, 1);
  ASSERT_EQ(inserted.refusal, "");
  // Numbers are stored from 0. The insert at record 1 leaves 0 alone and turns 1 into 2 and 2 into
  // 3, so two numbers followed; the OFF entry does not count.
  EXPECT_EQ(inserted.followed, 2);
  EXPECT_EQ(ReadByte(image, 0x105), 0) << "entry 1 stays";
  EXPECT_EQ(ReadByte(image, 0x115), 2) << "entry 2 is now entry 3";
  EXPECT_EQ(ReadByte(image, 0x125), 3);
  EXPECT_EQ(ReadByte(image, 0x135), 0x40) << "an entry that is OFF stays so";

  // An entry whose code is deleted is OFF; the others close up.
  image = d.image;
  const LineResult gone = DeleteLines(d.def, codes, image, d.image, 1, 1);
  // Going OFF counts as following: stored 1 loses its code and becomes OFF, stored 2 becomes 1.
  EXPECT_EQ(gone.followed, 2);
  EXPECT_EQ(ReadByte(image, 0x105), 0);
  // Tests only the OFF bit, leaving open what the rest of the byte holds.
  EXPECT_NE(ReadByte(image, 0x115) & 0x40, 0) << "entry 2 is gone: OFF";
  EXPECT_EQ(ReadByte(image, 0x125), 1) << "entry 3 is now entry 2";

  const LineLayout channels = LinesOf(d.def, 61);
  image = d.image;
  const LineResult deleted = DeleteLines(d.def, channels, image, d.image, 0, 1);
  // Two channels vanish at the top, so stored 2 becomes 0 and stored 4 becomes 2.
  EXPECT_EQ(deleted.followed, 2);
  EXPECT_EQ(ReadByte(image, 0x380), 0) << "channel 3 is now channel 1";
  EXPECT_EQ(ReadByte(image, 0x384), 2) << "channel 5 is now channel 3";

  // The bundled channels' entry numbers follow the code table's lines, both
  // halves of each line.
  DefinitionAndImage b = Bundled();
  image = b.image;
  const ResolvedField enc = ResolveField(b.def.field_table, 61, 88, 0);
  // Puts 16, which is entry 17, into the low five bits and clears the bit at bit_a, keeping the
  // rest of the byte.
  WriteByte(image, enc.address, (ReadByte(image, enc.address) & ~0x1F & ~(1 << enc.bit_a)) | 16);
  // Inserting at record 0 moves each code line down by one, so 16 must become 17.
  const LineResult moved = InsertLine(b.def, LinesOf(b.def, 62), image, b.image, 0);
  ASSERT_EQ(moved.refusal, "");
  EXPECT_EQ(ReadByte(image, enc.address) & 0x1F, 17) << "entry 17 is now entry 18";
}

// Marked lines set at once: the text is stored on each line as if typed
// there; a line that refuses it is named with why and left as it was.
TEST(Lines, SetOnLines) {
  for (const DefinitionAndImage& d : {Bundled(), SmallLayout()}) {
    CloneImage image = d.image;
    const auto refused = SetOnLines(d.def, 61, image, 79, {1, 2, 3}, "Low");
    EXPECT_TRUE(refused.empty());
    FieldSource source{image, d.def.field_table, d.def.radio_type, 61};
    for (int r : {1, 2, 3}) EXPECT_EQ(Trim(FormatField(source, 79, r, 4).text), "Low") << r;
    // Record 0 was not in the list, so it must still show what the untouched image shows.
    EXPECT_EQ(FormatField(source, 79, 0, 4).text,
              FormatField({d.image, d.def.field_table, d.def.radio_type, 61}, 79, 0, 4).text);
  }
  const DefinitionAndImage d = Bundled();
  CloneImage image = d.image;
  // Record 0 refuses the text while record 1 takes it: one refusal does not stop the lines after
  // it.
  const auto refused = SetOnLines(d.def, 63, image, 101, {0, 1}, "55555");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].first, 0) << "the first call line holds no code";
  EXPECT_NE(refused[0].second, "");
  EXPECT_EQ(Trim(FormatField({image, d.def.field_table, d.def.radio_type, 63}, 101, 1, 7).text),
            "55555");
  // The label comes from the screen's own rows, not from record + 1: record 0 reads 00 here, while
  // record 4 of screen 61 reads 05.
  EXPECT_EQ(LinesText(d.def, 63, 0, 0), "line 00");
  EXPECT_EQ(LinesText(d.def, 61, 4, 11), "lines 05-12");
}

}  // namespace
}  // namespace lmr
