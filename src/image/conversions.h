// Number and text conversions: hexadecimal, binary and octal digit strings,
// byte strings, fixed-width padding, fixed-width item lists and the decimal
// layout of numbers. Positions are 1-based; all functions are pure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace lmr {

// Padding and pieces. PadRight cuts text to width or fills it with blanks
// after it; PadLeft keeps its last width characters or puts blanks before.
std::string PadRight(int width, std::string_view text);
std::string PadLeft(int width, std::string_view text);
// The same texts appended to out (inline: formatting a field ends in one).
inline void AppendPadRight(std::string& out, int width, std::string_view text) {
  if (width <= 0) return;
  const size_t w = static_cast<size_t>(width);
  const size_t kept = std::min(text.size(), w);
  out.append(text.data(), kept);
  if (kept < w) out.append(w - kept, ' ');
}
inline void AppendPadLeft(std::string& out, int width, std::string_view text) {
  if (width <= 0) return;
  const size_t at = out.size();
  const size_t w = static_cast<size_t>(width);
  const size_t kept = std::min(text.size(), w);
  out.resize(at + w, ' ');
  text.substr(text.size() - kept).copy(out.data() + at + w - kept, kept);
}
std::string DropRight(std::string_view text, int n);
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view repl);
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);
std::string ToUpper(std::string_view text);
// One letter in upper case (the program keeps the C locale: ASCII's letters).
inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes and digits.
std::string BytesToHex(std::string_view bytes);
void AppendHex(std::string& out, std::string_view bytes);
// The same digits written from out on; returns the end of what it wrote.
char* BytesToHexInto(std::string_view bytes, char* out);
// Two digits a byte, either case; a blank inside a byte is left out and a
// byte ends at any other character that is not a digit. An odd last
// character is dropped.
std::string HexToBytes(std::string_view text);
// The same text.size() / 2 bytes written to out.
void HexToBytesInto(std::string_view text, uint8_t* out);
// The same while the digits are plain, up to the first blank or other
// character; returns the number of bytes written.
size_t PlainHexToBytesInto(std::string_view text, uint8_t* out);
// A non-negative value in units of 10^-decimals laid out as printf's
// "%3d.%0Nd" (whole part blank-padded to three columns); returns the end of
// what it wrote from out on (at most 20 + decimals characters).
char* LayFixed(char* out, int64_t value, int decimals);
// Two's complement by digit count: 1-4 digits 16-bit, 5-8 digits 32-bit.
int32_t HexValue(std::string_view digits);
// The same digits read as a plain non-negative number.
uint32_t HexValueUnsigned(std::string_view digits);
bool IsBcdBytes(std::string_view bytes);
bool AllCharsIn(std::string_view text, std::string_view set);

// Fixed-width lists.
std::string Item(std::string_view list, int n, int width);
// The same item in place in list.
inline std::string_view ItemView(std::string_view list, int n, int width) {
  if (n < 1 || width <= 0) return {};
  const size_t start = static_cast<size_t>(n - 1) * static_cast<size_t>(width);
  if (start >= list.size()) return {};
  return list.substr(start, static_cast<size_t>(width));
}
int FindItem(std::string_view list, std::string_view item);
int ItemIndex(std::string_view list, std::string_view item);
int FindItemTrimmed(std::string_view list, std::string_view item);

// Numbers.
std::string FormatDecimal(std::string_view number, int int_width, int frac_width, char point = '.');
// Nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double x);

}  // namespace lmr
