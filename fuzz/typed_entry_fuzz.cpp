// The typed-entry parsers: a value a setter stored, typed again as it is
// shown, stores the same bytes. Addresses come from the input, so no layout
// is assumed; the bits are where each codec's text reads them.
#include <cmath>

#include "editor/typed_entry.h"
#include "fuzz_support.h"
#include "image/conversions.h"
#include "image/frequency.h"
#include "image/tone.h"

namespace {

using namespace lmr;

void ExpectSameAfterRetyping(const CloneImage& stored, const CloneImage& retyped, bool wrote) {
  FUZZ_PROMISE(wrote, "the shown text is accepted");
  FUZZ_PROMISE(retyped.bytes == stored.bytes, "the shown text stores the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputBytes in{fuzz::Text(data, size)};
  const int what = in.Below(4);
  const int address = 0x100 + in.Below(0x100);
  const char radio_type = "@NFJL`"[in.Below(6)];
  CloneImage image;
  for (int a = address - 8; a < address + 8; ++a) image.bytes[a] = in.Byte();
  const std::string text(in.Take(24));
  const double number = ReadNumber(text);
  FUZZ_PROMISE(!std::isnan(number), "a typed number reads as a number");

  CloneImage again;
  switch (what) {
    case 0: {
      // The inhibit and grid bits where the frequency's text reads them.
      if (!SetChannelFrequency(image, address, 7, 6, text)) return 0;
      const std::string shown = ChannelFrequencyText(image, address, 3);
      again = image;
      bool wrote = SetChannelFrequency(again, address, 7, 6, Trim(shown));
      ExpectSameAfterRetyping(image, again, wrote);
      break;
    }
    case 1: {
      if (!SetOffset(image, address, text)) return 0;
      std::string shown = OffsetText(image, address, 4);
      if (shown.find('*') != std::string::npos) return 0;  // its two words disagree
      again = image;
      ExpectSameAfterRetyping(image, again, SetOffset(again, address, Trim(shown)));
      break;
    }
    case 2: {
      // The OFF, DCS and inverted bits where the tone word keeps them.
      if (!SetTone(image, address, 3, 2, text, radio_type)) return 0;
      const std::string shown = ToneText(image, address, 3, 2, 1, radio_type, 5);
      if (shown.find('*') != std::string::npos) return 0;  // not shown on this type
      again = image;
      ExpectSameAfterRetyping(image, again, SetTone(again, address, 3, 2, Trim(shown), radio_type));
      break;
    }
    case 3: {
      if (!SetCode(image, address, text)) return 0;
      const std::string shown = CodeText(image, address).substr(0, 7);
      again = image;
      ExpectSameAfterRetyping(image, again, SetCode(again, address, shown));
      break;
    }
  }
  return 0;
}
