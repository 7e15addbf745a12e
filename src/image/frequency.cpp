#include "image/frequency.h"

#include <algorithm>
#include <cstdint>

#include "image/conversions.h"

namespace lmr {
namespace {

// The 6.25 kHz steps that are not also 5 kHz steps, by their last 4 digits.
constexpr std::string_view kQuarterSteps = "062512501875312537504375562562506875812587509375";
constexpr int64_t kTopOffset = 9997500;  // 99.975 MHz

// The frequency word: the field's bytes without the last nibble, which
// belongs to the overlapping tone field.
std::string_view FrequencyWord(const CloneImage& image, int address, int length) {
  return ViewBytes(image, address, length);
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  const size_t last = a.size() - 1;
  return a.substr(0, last) == b.substr(0, last) && (a[last] & 0xF0) == (b[last] & 0xF0);
}

// Whether a text of digits with at most one point is above 799.995.
bool AboveTopFrequency(std::string_view text) {
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  if (whole.size() != 3) return whole.size() > 3;
  if (whole != "799") return whole > "799";
  std::string digits(fraction);
  std::string top = "995";
  digits.resize(std::max(digits.size(), top.size()), '0');
  top.resize(digits.size(), '0');
  return digits > top;
}

// The low count bytes of value, most significant first, from address.
void WriteBigEndian(CloneImage& image, int address, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8) WriteByte(image, address + i, value & 0xFF);
}

// A signed decimal text ("-12.5", "+.025", "- 0.60000") in 10 Hz units,
// blanks ignored; false for anything else. Decimals past the fifth are cut.
bool ParseOffset(std::string_view typed, int64_t& value) {
  std::string digits = ReplaceAll(typed, " ", "");
  std::string_view text = digits;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int64_t whole = 0;
  int64_t fraction = 0;
  int decimals = -1;  // -1 before the point
  for (char c : text) {
    if (c == '.') {
      if (decimals >= 0) return false;
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      if (decimals < 0) {
        whole = std::min<int64_t>(whole * 10 + (c - '0'), 1000000);
      } else if (decimals < 5) {
        fraction = fraction * 10 + (c - '0');
        ++decimals;
      }
    } else {
      return false;
    }
  }
  for (int d = std::max(decimals, 0); d < 5; ++d) fraction *= 10;
  value = whole * 100000 + fraction;
  if (negative) value = -value;
  return true;
}

}  // namespace

std::string ChannelFrequencyText(const CloneImage& image, int address, int length) {
  const std::string_view word = FrequencyWord(image, address, length);
  if (word.empty()) return "  0.00000";
  const int first = static_cast<uint8_t>(word[0]) >> 4;
  if (first >= 8) return "INHIBIT";
  // The word's digits as one number (kept to 32 bits); a first digit of 4-7
  // marks the 6.25 kHz step and stands for 0-3.
  const int64_t step = first >= 4 ? 625 : 500;
  uint32_t value = static_cast<uint32_t>(first & 3);
  for (size_t i = 0; i < word.size(); ++i) {
    const auto byte = static_cast<uint8_t>(word[i]);
    if (i > 0) value = value * 16 + (byte >> 4);
    if (i + 1 < word.size()) value = value * 16 + (byte & 0x0F);
  }
  // NNN.NNNNN: megahertz blank-padded, then the five decimals.
  char text[32];
  return std::string(text, LayFixed(text, (static_cast<int64_t>(value) * step) % 100000000, 5));
}

bool SameFrequency(const CloneImage& image, int tx_address, int length, int bit_a) {
  int rx_address = tx_address - 4;
  if (rx_address < 0) return false;
  if (GetBit(image, bit_a, rx_address)) return GetBit(image, bit_a, tx_address) != 0;
  return SameWord(FrequencyWord(image, tx_address, length),
                  FrequencyWord(image, rx_address, length));
}

bool SetChannelFrequency(CloneImage& image, int address, int bit_a, int bit_b,
                         std::string_view text) {
  std::string typed = Trim(text);
  if (ToUpper(typed) == "INHIBIT") {
    SetBit(image, bit_a, address);
    return true;
  }
  if (!AllCharsIn(typed, ".0123456789")) return false;
  if (typed.find('.') != typed.rfind('.')) return false;
  if (AboveTopFrequency(typed)) typed = "799.99500";
  std::string digits = FormatDecimal(typed, 3, 5, '.');
  if (digits.empty()) return false;
  digits = ReplaceAll(ReplaceAll(digits, " ", "0"), ".", "");
  int64_t f = std::stoll(digits);
  bool quarter = FindItem(kQuarterSteps, digits.substr(4)) != 0;
  if (!quarter && FindItem("000500", digits.substr(5)) == 0) return false;
  uint32_t n = static_cast<uint32_t>(quarter ? f / 625 : f / 500);
  // Five nibbles of steps; the sixth is the overlapping tone field's.
  const int sixth =
      ViewBytes(image, address, 3).size() == 3 ? ReadByte(image, address + 2) & 0x0F : 0;
  WriteBigEndian(image, address, n << 4 | static_cast<uint32_t>(sixth), 3);
  WriteBit(image, bit_b, address, quarter ? 1 : 0);
  return true;
}

void ToggleInhibit(CloneImage& image, int address, int bit_a) {
  ToggleBit(image, bit_a, address);
}

void CopyFrequency(CloneImage& image, int address, int partner_address) {
  std::string own = ReadBytes(image, address, 3);
  std::string word = ReadBytes(image, partner_address, 3);
  if (own.size() != 3 || word.size() != 3) return;
  word[2] = static_cast<char>((word[2] & 0xF0) | (own[2] & 0x0F));
  WriteBytes(image, address, word);
}

void TransmitFollowsFrequency(CloneImage& image, int rx_address) {
  CopyFrequency(image, rx_address + 4, rx_address);
}

std::string OffsetText(const CloneImage& image, int address, int /*length*/) {
  // Two signed words, in 5 and 6.25 kHz steps, from the bytes the image
  // holds from address on; the others read as 0.
  const std::string_view bytes = ViewBytes(image, address, 4);
  const auto word = [&](size_t at) {
    const auto byte = [&](size_t i) {
      return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0;
    };
    return static_cast<int16_t>(byte(at) << 8 | byte(at + 1));
  };
  const int64_t x = int64_t{word(0)} * 500;
  const int64_t y = int64_t{word(2)} * 625;
  char text[32];
  char* end = LayFixed(text, x < 0 ? -x : x, 5);
  if (x < 0) text[0] = '-';  // the sign takes the first column
  *end++ = x == y ? ' ' : '*';
  return std::string(text, end);
}

bool SetOffset(CloneImage& image, int address, std::string_view text) {
  int64_t offset = 0;
  if (text.empty() || !ParseOffset(text, offset)) return false;
  offset = std::clamp(offset, -kTopOffset, kTopOffset);
  if (offset % 2500 != 0) return false;
  WriteBigEndian(image, address, static_cast<uint16_t>(offset / 500), 2);
  WriteBigEndian(image, address + 2, static_cast<uint16_t>(offset / 625), 2);
  return true;
}

}  // namespace lmr
