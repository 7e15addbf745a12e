// A channel CSV from outside: an import is all or nothing, and what an
// import made exports and imports back to the same channel list.
#include "fuzz_support.h"
#include "settings/channel_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const Definition& def = fuzz::BundledDefinitionAsRead();
  static const SettingsModel model = BuildSettingsModel(def);
  static const CloneImage start = fuzz::SourceImage("examples/fleet-dispatch.cln");
  CloneImage image = start;
  image.clean = true;
  std::vector<std::string> refused;
  if (!ImportChannelCsv(model, def, {}, image, fuzz::Text(data, size), "F", refused)) {
    FUZZ_PROMISE(image.bytes == start.bytes && image.clean, "a refused import changes nothing");
    FUZZ_PROMISE(!refused.empty(), "a refused import says why");
    return 0;
  }
  std::vector<std::string> warnings;
  const std::string csv = ExportChannelCsv(model, def, false, image, warnings);
  CloneImage again = image;
  FUZZ_PROMISE(ImportChannelCsv(model, def, {}, again, csv, "E", refused),
               "an export imports back");
  FUZZ_PROMISE(ExportChannelCsv(model, def, false, again, warnings) == csv,
               "an export reads back to the same channels");
  return 0;
}
