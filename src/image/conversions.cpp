/*
 * Converts between bytes, hexadecimal text, numbers and padded text, and searches lists kept as
 * one string of equal-width items. Hex work uses tables built at compile time: plain digit pairs
 * take a fast loop, and from the first other pair on a slower rule deals with blanks and stray
 * characters. Bad hex digits raise no error; decoding gives zeros or the part read so far. The
 * functions that write through a bare pointer rely on the caller for enough room.
 */
#include "image/conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace lmr {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

constexpr int8_t kNotHex = -1;
constexpr int8_t kHexBlank = -2;  // skipped inside a byte's two digits

// The value of each byte as a hexadecimal digit of either case.
constexpr std::array<int8_t, 256> kHexValue = [] {
  std::array<int8_t, 256> value{};
  value.fill(kNotHex);
  for (int d = 0; d < 16; ++d) {
    value[static_cast<unsigned char>(kHexDigits[d])] = static_cast<int8_t>(d);
    value[static_cast<unsigned char>("0123456789abcdef"[d])] = static_cast<int8_t>(d);
  }
  value[' '] = kHexBlank;
  return value;
}();

// Each byte's two digits.
constexpr auto kHexPairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (int b = 0; b < 256; ++b) pairs[b] = {kHexDigits[b >> 4], kHexDigits[b & 0x0F]};
  return pairs;
}();

// Each byte as the first and as the second digit of a byte's two: the
// digit's part of the byte, or kNotPlainDigit for anything else.
constexpr uint16_t kNotPlainDigit = 0x100;
// Shift 4 is for the first digit and 0 for the second: 'A' becomes 0xA0 or 0x0A. kNotPlainDigit
// lies above the eight bits of a byte, so it still shows after two entries are OR-ed.
constexpr auto DigitPlaced(int shift) {
  std::array<uint16_t, 256> placed{};
  for (int c = 0; c < 256; ++c) {
    placed[c] = kHexValue[c] >= 0 ? static_cast<uint16_t>(kHexValue[c] << shift) : kNotPlainDigit;
  }
  return placed;
}
constexpr auto kFirstDigit = DigitPlaced(4);
constexpr auto kSecondDigit = DigitPlaced(0);

int HexDigitValue(char c) {
  // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
  return kHexValue[static_cast<unsigned char>(c)];
}

// A byte's two digits: a blank is left out, and a byte stops at the first
// other character that is not a digit.
[[gnu::always_inline]] inline uint8_t HexByte(char first, char second) {
  const int hi = kHexValue[static_cast<unsigned char>(first)];
  const int lo = kHexValue[static_cast<unsigned char>(second)];
  // A negative value keeps its sign through the OR, so one test covers both digits.
  if ((hi | lo) >= 0) return static_cast<uint8_t>(hi << 4 | lo);
  // " 7", "7 " and "7G" all give 7, while "G7" gives 0.
  if (hi == kHexBlank) return static_cast<uint8_t>(lo >= 0 ? lo : 0);
  return static_cast<uint8_t>(hi >= 0 ? hi : 0);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

std::string_view TrimView(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Steps through the list in strides of the item's length and returns the 1-based character
// position of the first match, or 0. In "AABBCC", "CC" gives 5, but "AB" gives 0 because it
// straddles two items. An empty item is answered before the loop, where a stride of 0 would never
// end.
template <typename Compare>
int FindItemWith(std::string_view list, std::string_view item, Compare equal) {
  if (list.empty()) return 0;
  if (item.empty()) return 1;
  for (size_t i = 0; i < list.size(); i += item.size()) {
    if (equal(list.substr(i, item.size()), item)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Turns a 1-based character position into a 1-based item number: position 5 at width 2 is item 3.
// Position 0, for not found, stays 0.
int IndexOf(int position, size_t width) {
  if (position == 0 || width == 0) return 0;
  return (position - 1) / static_cast<int>(width) + 1;
}

}  // namespace

std::string PadRight(int width, std::string_view text) {
  std::string out;
  AppendPadRight(out, width, text);
  return out;
}

std::string PadLeft(int width, std::string_view text) {
  std::string out;
  AppendPadLeft(out, width, text);
  return out;
}

std::string DropRight(std::string_view text, int n) {
  if (n <= 0) return std::string(text);
  // An n beyond the text's length drops all of it instead of wrapping below zero.
  size_t drop = std::min(static_cast<size_t>(n), text.size());
  return std::string(text.substr(0, text.size() - drop));
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl) {
  std::string out(text);
  // An empty find would match at every position and the loop would never end.
  if (find.empty()) return out;
  // The search resumes after the inserted text, so a repl that contains find is not replaced
  // again.
  for (size_t p = out.find(find); p != std::string::npos; p = out.find(find, p + repl.size())) {
    out.replace(p, find.size(), repl);
  }
  return out;
}

std::string Trim(std::string_view text) {
  return std::string(TrimView(text));
}

std::string TrimRight(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? "" : std::string(text.substr(0, last + 1));
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string BytesToHex(std::string_view bytes) {
  std::string out;
  AppendHex(out, bytes);
  return out;
}

// bytes must not be a view of out itself, since the resize may move its storage.
void AppendHex(std::string& out, std::string_view bytes) {
  const size_t at = out.size();
  out.resize(at + bytes.size() * 2);
  BytesToHexInto(bytes, out.data() + at);
}

// Writes two digits for each byte, with no closing zero, and returns the place after the last one,
// so calls can be chained.
char* BytesToHexInto(std::string_view bytes, char* out) {
  for (char c : bytes) {
    std::memcpy(out, kHexPairs[static_cast<unsigned char>(c)].data(), 2);
    out += 2;
  }
  return out;
}

std::string HexToBytes(std::string_view text) {
  // An odd last digit is dropped: "ABC" gives the single byte 0xAB.
  std::string out(text.size() / 2, '\0');
  HexToBytesInto(text, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

// Stops at the first pair that is not two digits, a blank included, and returns the number of
// bytes written. The rest of out is left alone, which lets HexToBytesInto carry on from that
// count.
size_t PlainHexToBytesInto(std::string_view text, uint8_t* out) {
  const size_t count = text.size() / 2;
  const char* hex = text.data();
  size_t n = 0;
  for (; n < count; ++n, hex += 2) {
    const unsigned byte = kFirstDigit[static_cast<unsigned char>(hex[0])] |
                          kSecondDigit[static_cast<unsigned char>(hex[1])];
    if (byte >= kNotPlainDigit) break;
    out[n] = static_cast<uint8_t>(byte);
  }
  return n;
}

void HexToBytesInto(std::string_view text, uint8_t* out) {
  // Plain digits a byte at a time, until a blank or another character.
  const size_t n = PlainHexToBytesInto(text, out);
  // Pairs keep their fixed places, so a blank uses up a digit: "12 345" is read as "12", " 3" and
  // "45" and gives 0x12, 0x03, 0x45.
  for (size_t i = n; i < text.size() / 2; ++i) out[i] = HexByte(text[2 * i], text[2 * i + 1]);
}

// Writes value divided by 10 to the power of decimals, with the whole part padded to at least
// three places: 4625 with 2 decimals gives " 46.25". value must not be negative, as its remainder
// would give characters below '0'. No closing zero is written; the result points after the last
// digit.
char* LayFixed(char* out, int64_t value, int decimals) {
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const int64_t whole = value / scale;
  int64_t fraction = value % scale;
  if (whole < 100) *out++ = ' ';
  if (whole < 10) *out++ = ' ';
  out = std::to_chars(out, out + 20, whole).ptr;
  *out++ = '.';
  // Filling from the last place back keeps the fraction's leading zeros: 5 with 2 decimals ends in
  // "05".
  for (int i = decimals - 1; i >= 0; --i, fraction /= 10) {
    out[i] = static_cast<char>('0' + fraction % 10);
  }
  return out + decimals;
}

// Reads up to the first character that is not a digit, a blank included, and gives 0 if there is
// none before it. With more than eight digits only the low 32 bits remain.
uint32_t HexValueUnsigned(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) {
    int digit = HexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

int32_t HexValue(std::string_view digits) {
  uint32_t value = HexValueUnsigned(digits);
  // Text of up to four characters is a signed 16-bit number: "FFFF" is -1, but "0FFFF" is 65535.
  // The length of the text decides, not the number of digits read.
  if (digits.size() <= 4) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(value);
}

// Both halves of each byte must be 0 to 9: 0x39 passes and 0x3A fails. Empty input passes.
bool IsBcdBytes(std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return false;
  }
  return true;
}

bool AllCharsIn(std::string_view text, std::string_view set) {
  return text.find_first_not_of(set) == std::string_view::npos;
}

std::string Item(std::string_view list, int n, int width) {
  return std::string(ItemView(list, n, width));
}

int FindItem(std::string_view list, std::string_view item) {
  return FindItemWith(list, item, EqualIgnoringCase);
}

// item must have the list's full item width, because its length serves as the stride.
int ItemIndex(std::string_view list, std::string_view item) {
  return item.empty() ? 0 : IndexOf(FindItem(list, item), item.size());
}

// Blanks are ignored only in the comparison. The stride is still item's untrimmed length, so "A  "
// finds the item " A " in a list of width 3.
int FindItemTrimmed(std::string_view list, std::string_view item) {
  return FindItemWith(list, item, [](std::string_view piece, std::string_view wanted) {
    return EqualIgnoringCase(TrimView(piece), TrimView(wanted));
  });
}

// Works on the text alone, so extra fraction digits are cut, not rounded: "1.987" keeps "98" at
// frac_width 2. A missing whole part or fraction counts as 0, and a second point gives an empty
// string.
std::string FormatDecimal(std::string_view number, int int_width, int frac_width, char point) {
  std::string int_part;
  std::string frac_part = "0";
  size_t p = number.find(point);
  if (p == std::string_view::npos) {
    int_part = Trim(number);
  } else {
    std::string_view before = number.substr(0, p);
    size_t first = before.find_first_not_of(' ');
    int_part = first == std::string_view::npos ? "" : std::string(before.substr(first));
    frac_part = TrimRight(number.substr(p + 1));
    if (frac_part.find(point) != std::string::npos) return "";
  }
  if (int_part.empty()) int_part = "0";
  std::string out = PadLeft(int_width, int_part);
  if (frac_width > 0) {
    out += point;
    // The zeros added first make sure there is enough to cut: "5" at width 3 becomes "5000", then
    // "500".
    out += (frac_part + std::string(static_cast<size_t>(frac_width), '0')).substr(0, frac_width);
  }
  return out;
}

// Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. x must lie within the range of
// int64_t, or the cast is undefined.
int64_t RoundHalfEven(double x) {
  double floor = std::floor(x);
  double rest = x - floor;
  auto low = static_cast<int64_t>(floor);
  if (rest > 0.5) return low + 1;
  if (rest < 0.5) return low;
  // Testing against 0 also works below zero, where an odd number leaves -1: for -2.5 low is -3, so
  // the result is -2.
  return (low % 2 == 0) ? low : low + 1;
}

}  // namespace lmr
