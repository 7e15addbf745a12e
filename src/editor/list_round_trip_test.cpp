// The editor and the formatter read one table: for every list kind and radio
// type, stepping through the choice with Space shows each choosable item in
// turn, as the formatter reads back what the editor stored.
#include "editor/edit_test_fixture.h"
#include "fields/field_kinds.h"
#include "fields/format.h"
#include "image/conversions.h"

namespace lmr {
namespace {

constexpr int kAt = 0x101;  // the byte before belongs to the two-byte lists

bool IsListRule(Rule rule) {
  return rule == Rule::kBitList || rule == Rule::kTopBottom || rule == Rule::kOnWithCall ||
         rule == Rule::kKeyFunction || rule == Rule::kFiveToneSystem;
}

class ListRoundTrip : public EditFieldTest {
 protected:
  std::string Shown(int kind, int width) {
    return FormatField({image, def.field_table, def.radio_type, 61}, kind, 0, width).text;
  }
};

TEST_F(ListRoundTrip, SpaceStepsThroughTheChoosableItemsAsShown) {
  int checked = 0;
  for (char type : {'@', '`', 'F', 'f', 'J', 'N', 'L'}) {
    for (int kind = 1; kind <= kFieldKinds; ++kind) {
      const FieldKind& k = KindOf(kind);
      if (!IsListRule(k.rule)) continue;
      SCOPED_TRACE("kind " + std::to_string(kind) + " radio type " + type);
      def.radio_type = type;
      image = CloneImage{};
      Field(kind, kAt, 1, kBurstBit, 6, 7);
      const int w = k.item_width;
      const std::string order(ChoiceList(kind, type));
      const std::string choosable = ReplaceAll(order, std::string(w, '*'), "");
      if (choosable.empty()) continue;
      Edit(kind, Shown(kind, w), " ");
      const size_t start = choosable.find(Shown(kind, w));
      ASSERT_NE(start, std::string::npos) << Shown(kind, w);
      ASSERT_EQ(start % w, 0u);
      const size_t count = choosable.size() / w;
      for (size_t step = 1; step <= count; ++step) {
        Edit(kind, Shown(kind, w), " ");
        const size_t at = (start / w + step) % count * w;
        EXPECT_EQ(Shown(kind, w), choosable.substr(at, w)) << "step " << step;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 7 * 40);
}

}  // namespace
}  // namespace lmr
