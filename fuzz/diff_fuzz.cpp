// The comparison of any two images: it is symmetric, lists the fields that
// show different values and only those, and says nothing exactly when the
// bytes agree.
#include "fuzz_support.h"
#include "settings/field_value.h"
#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const Definition& def = fuzz::BundledDefinitionAsRead();
  static const SettingsModel model = BuildSettingsModel(def);
  static const CloneImage start = fuzz::SourceImage("data/lmrconfig.INI");
  fuzz::InputBytes in{fuzz::Text(data, size)};
  const bool reserve = in.Byte() % 2 == 1;
  CloneImage a = start;
  CloneImage b = start;
  // Pairs of (address, value) edits, to a, to b or to both.
  while (!in.rest.empty()) {
    const int which = in.Below(3);
    const int address = (in.Byte() << 8 | in.Byte()) % kImageSize;
    const uint8_t value = in.Byte();
    if (which != 1) a.bytes[address] = value;
    if (which != 0) b.bytes[address] = value;
  }
  const Comparison ab = CompareImages(model, def, reserve, a, b);
  const Comparison ba = CompareImages(model, def, reserve, b, a);
  FUZZ_PROMISE(ab.fields.size() == ba.fields.size() && ab.unshown_bytes == ba.unshown_bytes,
               "the comparison is symmetric");
  for (size_t i = 0; i < ab.fields.size(); ++i) {
    const FieldDifference& x = ab.fields[i];
    const FieldDifference& y = ba.fields[i];
    FUZZ_PROMISE(x.key == y.key && x.a == y.b && x.b == y.a, "the comparison is symmetric");
    FUZZ_PROMISE(x.a != x.b, "a listed field shows two values");
  }
  // Every offered field that shows two values is listed, in the model's order.
  size_t listed = 0;
  for (size_t i = 0; i < model.fields.size(); ++i) {
    if (model.fields[i].reserve_only && !reserve) continue;
    const int index = static_cast<int>(i);
    if (FieldValue(model, def, a, index) == FieldValue(model, def, b, index)) continue;
    FUZZ_PROMISE(listed < ab.fields.size() && ab.fields[listed].key == model.Key(index),
                 "every field that shows two values is listed");
    ++listed;
  }
  FUZZ_PROMISE(listed == ab.fields.size(), "a listed field shows two values");
  FUZZ_PROMISE((ab.fields.empty() && ab.unshown_bytes == 0) == (a.bytes == b.bytes),
               "no difference exactly when the bytes agree");
  return 0;
}
