/*
 * Copies text in one left-to-right pass, escaping what a terminal could act on; bytes from 0x80 up
 * go through a UTF-8 decoder whose length 0 means invalid.
 */
#include "platform/shown_text.h"

namespace lmr {

namespace {

void Escape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the valid UTF-8 sequence at text[i] (0 when invalid) and the
// code point it holds.
size_t Utf8Length(std::string_view text, size_t i, char32_t& code) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  // 0x80 to 0xC1 cannot lead: they are continuation bytes or could only start overlong forms.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5 || length == 0 || i + length > text.size()) return 0;
  // Keeps the payload bits of the lead: for length 3 the mask is 0x0F, so 0xE2 gives 2.
  code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return overlong || surrogate || code > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        Escape(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++i;
      continue;
    }
    char32_t code = 0;
    size_t length = Utf8Length(text, i, code);
    // C1 controls can be valid UTF-8, so they are tested by code point: C2 9B decodes to 0x9B.
    // After an invalid byte the scan resumes at the very next one, so a good character behind it
    // survives.
    if (length == 0 || (code >= 0x80 && code <= 0x9F)) {
      for (size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
        Escape(out, static_cast<unsigned char>(text[i + k]));
      }
      i += length == 0 ? 1 : length;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace lmr
