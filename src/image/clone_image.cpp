/*
 * Reads and changes the bytes and bits of a clone image by radio address, which becomes an array
 * index once image.start is subtracted. The bit functions all go through ReadByte and WriteByte,
 * so they share one range check, and their writes clear the clean flag. On top of these sit the
 * model code and marker check, the clean-up that makes an image pass it, and the file header
 * fields. The line functions at the end work on plain addresses and touch no image.
 */
#include "image/clone_image.h"

#include <algorithm>

#include "image/conversions.h"

namespace lmr {
namespace {

// A bit number outside 0-7 (from a faulty definition file) names no bit.
int Mask(int bit) {
  // With mask 0 a bit reads as 0, and setting or clearing it leaves the byte as it was.
  return bit >= 0 && bit <= 7 ? 1 << bit : 0;
}

constexpr int kChannelStride = 16;
constexpr int kChannelCount = 24;
constexpr int kLineLength = 16;

}  // namespace

// Moves only the address window: the bytes stay in place and the clean flag is kept.
void SetImageStart(CloneImage& image, int start) {
  image.start = start;
}

std::string ReadBytes(const CloneImage& image, int address, int count) {
  return std::string(ViewBytes(image, address, count));
}

std::string_view ViewBytes(const CloneImage& image, int address, int count) {
  int index = address - image.start;
  // A range that begins outside the image gives nothing, even if its later bytes would fall
  // inside.
  if (count <= 0 || index < 0 || index >= kImageSize) return {};
  int n = std::min(count, kImageSize - index);
  return std::string_view(reinterpret_cast<const char*>(image.bytes.data()) + index,
                          static_cast<size_t>(n));
}

int ReadByte(const CloneImage& image, int address) {
  const int index = address - image.start;
  return index >= 0 && index < kImageSize ? image.bytes[index] : 0;
}

void WriteByte(CloneImage& image, int address, int value) {
  // Cleared even when the address is outside the image or the value is unchanged.
  image.clean = false;
  const int index = address - image.start;
  if (index >= 0 && index < kImageSize) image.bytes[index] = static_cast<uint8_t>(value & 0xFF);
}

void WriteBytes(CloneImage& image, int address, std::string_view bytes) {
  image.clean = false;
  // Only the bytes that fall inside the image are written.
  int64_t index = static_cast<int64_t>(address) - image.start;
  // Bytes before the image are skipped, not shifted: with index -2 and 5 bytes, first is 0 and end
  // is 3, so input bytes 2 to 4 land at 0 to 2.
  const int64_t first = std::max<int64_t>(index, 0);
  const int64_t end = std::min<int64_t>(index + static_cast<int64_t>(bytes.size()), kImageSize);
  if (first < end) {
    std::copy(bytes.begin() + (first - index), bytes.begin() + (end - index),
              image.bytes.begin() + first);
  }
}

int GetBit(const CloneImage& image, int bit, int address) {
  return (ReadByte(image, address) & Mask(bit)) != 0 ? 1 : 0;
}

int GetBitInverted(const CloneImage& image, int bit, int address) {
  return 1 - GetBit(image, bit, address);
}

void SetBit(CloneImage& image, int bit, int address) {
  WriteByte(image, address, ReadByte(image, address) | Mask(bit));
}

void ClearBit(CloneImage& image, int bit, int address) {
  WriteByte(image, address, ReadByte(image, address) & (255 - Mask(bit)));
}

void WriteBit(CloneImage& image, int bit, int address, int value) {
  if (value != 0) {
    SetBit(image, bit, address);
  } else {
    ClearBit(image, bit, address);
  }
}

void WriteBitInverted(CloneImage& image, int bit, int address, int value) {
  WriteBit(image, bit, address, value == 0 ? 1 : 0);
}

void ToggleBit(CloneImage& image, int bit, int address) {
  // WriteBitInverted stores the opposite of what it is given, so passing the current bit flips it.
  WriteBitInverted(image, bit, address, GetBit(image, bit, address));
}

int GetBitMsbFirst(const CloneImage& image, int address, int index) {
  // Index 9 is bit 6 of the byte at address + 1.
  return GetBit(image, 7 - index % 8, address + index / 8);
}

void WriteBitMsbFirst(CloneImage& image, int address, int index, int value) {
  WriteBit(image, 7 - index % 8, address + index / 8, value);
}

bool ImageIsValid(const CloneImage& image, std::string_view model_code) {
  // BytesToHex gives upper-case digits, so model_code must be in upper case to match.
  return BytesToHex(ReadBytes(image, kModelCodeAddress, kModelCodeLength)) == model_code &&
         BytesToHex(ReadBytes(image, kMarkerAddress, 8)) == kImageMarkerHex;
}

void NormalizeImage(CloneImage& image, std::string_view model_code) {
  WriteBytes(image, kModelCodeAddress, HexToBytes(model_code));
  WriteBytes(image, kMarkerAddress, HexToBytes(kImageMarkerHex));
  for (int a = kNameTextAddress; a < kNameTextAddress + kNameTextLength; ++a) {
    // Bytes below 0x20 become a space, and 0x80 to 0xFF become 0x7F.
    WriteByte(image, a, std::clamp<int>(ReadByte(image, a), 0x20, 0x7F));
  }
  // Stays 0 when all 24 records have bit 7 set, the same result as when record 0 has it clear.
  int first_in_use = 0;
  for (int i = 0; i < kChannelCount; ++i) {
    if (GetBit(image, 7, kChannelAddress + kChannelStride * i) == 0) {
      first_in_use = i;
      break;
    }
  }
  WriteByte(image, kUseCountAddress, first_in_use);
  ClearBit(image, 3, kFlagsAddress);
  ClearBit(image, 0, kFlagsAddress);
}

void EraseMarker(CloneImage& image) {
  // These bytes differ from kImageMarkerHex, so ImageIsValid fails until the marker is written
  // again.
  WriteBytes(image, kMarkerAddress, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
}

FileHeader FileHeaderFields(const CloneImage& image, char radio_type) {
  return {BytesToHex(ReadBytes(image, kModelCodeAddress, kModelCodeLength)), "0001",
          radio_type + ReadBytes(image, kNameTextAddress, kNameTextLength)};
}

bool IsLineAddress(int address) {
  return address >= 0 && address < kImageSize && address % kLineLength == 0;
}

// Moves address even when it returns false: 0x3F0 becomes 0x400. Only exactly 1024 ends the walk,
// so address must start on a line.
bool NextLineAddress(int& address) {
  address += kLineLength;
  return address != kImageSize;
}

int UploadStartAddress(bool reserve_mode) {
  // The first line, which holds the model code, is included only in reserve mode.
  return reserve_mode ? 0 : kLineLength;
}

}  // namespace lmr
