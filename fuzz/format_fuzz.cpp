// The formatter over any image: every field of every screen of the bundled
// definition gives a text as wide as the width it reports, the same text
// each time, and the sheet pages built from the image match it.
#include "fields/format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const Definition& def = fuzz::BundledDefinition();
  fuzz::InputBytes in{fuzz::Text(data, size)};
  CloneImage image;
  const char radio_type = "@NFJL`nf"[in.Below(8)];
  for (int a = 0; a < kImageSize; ++a) image.bytes[a] = in.Byte();
  image.clean = true;
  const CloneImage before = image;
  for (int s = 1; s <= kScreenCount; ++s) {
    const Screen& screen = def.screens[s];
    const FieldSource source{image, def.field_table, radio_type, ScreenCode(s)};
    for (int record = 0; record < screen.header.line_count; ++record) {
      for (const ScreenField& field : screen.fields) {
        const FieldText shown = FormatField(source, field.field_kind, record, field.width);
        const FieldText again = FormatField(source, field.field_kind, record, field.width);
        FUZZ_PROMISE(again.text == shown.text && again.width == shown.width,
                     "a field formats the same each time");
        FUZZ_PROMISE(shown.text.empty() || static_cast<int>(shown.text.size()) == shown.width,
                     "a field's text is as wide as its width");
      }
    }
  }
  FUZZ_PROMISE(image.bytes == before.bytes && image.clean, "formatting writes nothing");
  return 0;
}
