// Settings text from outside: an import is all or nothing (a refused one
// leaves the image exactly as it was), and the export of what an import
// made reads back without changing a byte.
#include "fuzz_support.h"
#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const Definition& def = fuzz::BundledDefinitionAsRead();
  static const SettingsModel model = BuildSettingsModel(def);
  static const CloneImage images[] = {fuzz::SourceImage("data/lmrconfig.INI"),
                                      fuzz::SourceImage("examples/fleet-dispatch.cln")};
  fuzz::InputBytes in{fuzz::Text(data, size)};
  const bool reserve = in.Byte() % 2 == 1;
  CloneImage image = images[in.Below(2)];
  image.clean = true;
  const CloneImage before = image;
  const std::vector<Refusal> refused = ImportSettings(model, def, reserve, image, in.rest);
  if (!refused.empty()) {
    FUZZ_PROMISE(image.bytes == before.bytes && image.clean, "a refused import changes nothing");
    for (const Refusal& r : refused) FUZZ_PROMISE(!r.reason.empty(), "a refusal says why");
    return 0;
  }
  const std::string text = ExportSettings(model, def, reserve, image, "# fuzz");
  CloneImage again = image;
  again.clean = true;
  FUZZ_PROMISE(ImportSettings(model, def, reserve, again, text).empty(), "an export imports back");
  FUZZ_PROMISE(again.bytes == image.bytes && again.clean, "an export reads back bit for bit");
  return 0;
}
