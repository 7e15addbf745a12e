// The clone image: the radio's 1024-byte memory, addressed by radio address,
// and the ImageClean flag that every write clears.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lmr {

constexpr int kImageSize = 1024;
// The fixed places the image store reads and the clean-up writes.
constexpr int kModelCodeAddress = 0x000;
constexpr int kModelCodeLength = 2;
constexpr int kUseCountAddress = 0x01B;  // channels in use, set by the clean-up
constexpr int kFlagsAddress = 0x01D;     // bits 0 and 3 cleared by the clean-up
constexpr int kChannelAddress = 0x060;   // channel 1; its first bit marks it unused
constexpr int kNameTextAddress = 0x040;
constexpr int kNameTextLength = 15;
constexpr int kMarkerAddress = 0x3F8;
inline constexpr std::string_view kImageMarkerHex = "0123456789ABCDEF";

struct CloneImage {
  std::array<uint8_t, kImageSize> bytes{};
  int start = 0;       // radio address of image byte 0
  bool clean = false;  // ImageClean: no unsaved changes
};

void SetImageStart(CloneImage& image, int start);
std::string ReadBytes(const CloneImage& image, int address, int count);
// The same bytes in place; valid while the image is.
std::string_view ViewBytes(const CloneImage& image, int address, int count);
void WriteBytes(CloneImage& image, int address, std::string_view bytes);
// One byte (0 outside the image) and a one-byte write.
int ReadByte(const CloneImage& image, int address);
void WriteByte(CloneImage& image, int address, int value);
int GetBit(const CloneImage& image, int bit, int address);
int GetBitInverted(const CloneImage& image, int bit, int address);
void SetBit(CloneImage& image, int bit, int address);
void ClearBit(CloneImage& image, int bit, int address);
void WriteBit(CloneImage& image, int bit, int address, int value);
void WriteBitInverted(CloneImage& image, int bit, int address, int value);
void ToggleBit(CloneImage& image, int bit, int address);
int GetBitMsbFirst(const CloneImage& image, int address, int index);
void WriteBitMsbFirst(CloneImage& image, int address, int index, int value);

bool ImageIsValid(const CloneImage& image, std::string_view model_code);
void NormalizeImage(CloneImage& image, std::string_view model_code);
void EraseMarker(CloneImage& image);

struct FileHeader {
  std::string model;    // 4 hex digits of the model code bytes
  std::string version;  // "0001"
  std::string comment;  // radio type + NameText
};
FileHeader FileHeaderFields(const CloneImage& image, char radio_type);

bool IsLineAddress(int address);
bool NextLineAddress(int& address);
int UploadStartAddress(bool reserve_mode);

}  // namespace lmr
