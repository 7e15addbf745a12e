// The clone loader: a failed load leaves the image and its clean flag as
// they were; a load that succeeds gives a valid, clean image that saves and
// loads back to the same bytes.
#include "files/clone_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const Definition& def = fuzz::BundledDefinition();
  CloneImage image;
  for (int a = 0; a < kImageSize; ++a) image.bytes[a] = static_cast<uint8_t>(a * 7 + size);
  image.clean = size % 2 == 0;
  const CloneImage before = image;
  const char radio_type = "@NFJL`"[size % 6];
  const std::string& path = fuzz::ScratchFile(fuzz::Text(data, size));
  int r = LoadCloneFile(image, path, def.model_code, def.model_version, radio_type);
  if (r != 0) {
    FUZZ_PROMISE(image.bytes == before.bytes, "a failed load leaves the image");
    FUZZ_PROMISE(image.clean == before.clean, "a failed load leaves the clean flag");
    return 0;
  }
  FUZZ_PROMISE(image.clean, "a loaded image is clean");
  FUZZ_PROMISE(ImageIsValid(image, def.model_code), "a loaded image is valid");
  FileHeader header = FileHeaderFields(image, radio_type);
  const std::string saved = CloneFileText(image, header.model, header.version, header.comment);
  CloneImage again;
  r = LoadCloneFile(again, fuzz::ScratchFile(saved), def.model_code, def.model_version, radio_type);
  FUZZ_PROMISE(r == 0, "a saved image loads");
  FUZZ_PROMISE(again.bytes == image.bytes, "a saved image loads back the same");
  return 0;
}
