/*
 * Converts squelch tones and 5-tone codes between their packed bytes in the image and the text
 * shown or typed. Setters check the whole text before they write, so a rejected one leaves the
 * image as it was. Tone numbers, DCS codes and copied tones are stored through WriteToneWord,
 * while OFF changes a single bit and leaves the tone beneath it in place. Codes depend on a group
 * digit kept elsewhere in the image, read afresh at each call.
 */
#include "image/tone.h"

#include <cstdint>

#include "image/conversions.h"
#include "image/radio_type.h"

namespace lmr {
namespace {

constexpr int kOffBit = 3;  // bit 11 of the word
constexpr std::string_view kOctalDigits = "01234567";

struct ToneBytes {
  uint8_t first = 0;
  uint8_t second = 0;
};

// The two bytes from address; those outside the image read as 0.
ToneBytes ReadTone(const CloneImage& image, int address) {
  const std::string_view bytes = ViewBytes(image, address, 2);
  ToneBytes tone;
  if (!bytes.empty()) tone.first = static_cast<uint8_t>(bytes[0]);
  if (bytes.size() > 1) tone.second = static_cast<uint8_t>(bytes[1]);
  return tone;
}

// Puts the 12-bit word behind the field's present first digit.
void WriteToneWord(CloneImage& image, int address, int word) {
  ToneBytes old = ReadTone(image, address);
  // Replaces bits 11-8 along with the low byte, so a new tone or DCS code also clears OFF. First
  // byte A8 with word 0x413 becomes A4 13.
  std::string bytes = {static_cast<char>((old.first & 0xF0) | ((word >> 8) & 0x0F)),
                       static_cast<char>(word & 0xFF)};
  WriteBytes(image, address, bytes);
}

// The word of a typed DCS code ("023", "023N", "754I"), or -1.
int DcsWord(std::string_view text) {
  std::string code = ReplaceAll(text, " ", "");
  if (code.size() == 3) code += 'N';
  if (code.size() != 4 || !AllCharsIn(code.substr(0, 3), kOctalDigits)) return -1;
  if (code[3] != 'N' && code[3] != 'I') return -1;
  // Three octal digits reach at most 511, so they fit bits 8-0 below the flags: "023N" gives 19
  // and word 0x413, "754I" gives 492 and 0x7EC.
  int value = (code[0] - '0') * 64 + (code[1] - '0') * 8 + (code[2] - '0');
  return (code[3] == 'I' ? 0x600 : 0x400) | value;
}

}  // namespace

const std::string& ToneList() {
  // Items are found by position, five characters each, so the padding matters. A stored tone
  // number is the item's position less one (67.0 is item 2, stored as 1); inserting a tone would
  // renumber those after it.
  static const std::string list =
      std::string(
          "OFF   67.0 69.3 71.9 74.4 77.0 79.7 82.5 85.4 88.5 91.5 94.8 97.4100.0103.5107.2110.9"
          "114.8118.8123.0127.3131.8136.5141.3146.2151.4156.7159.8162.2165.5167.9171.3173.8177.3"
          "179.9183.5186.2189.9192.8196.6199.5203.5206.5210.7218.1") +
      "225.7229.1233.6241.8250.3254.1";
  return list;
}

std::string ToneText(const CloneImage& image, int address, int bit_a, int bit_b, int bit_c,
                     char radio_type, int width) {
  // OFF is tested first because the word may still hold a tone or DCS code.
  if (GetBit(image, bit_a, address)) return "OFF";
  ToneBytes tone = ReadTone(image, address);
  int value = ((tone.first & 0x01) << 8) | tone.second;
  if (GetBit(image, bit_b, address)) {
    if (!AllowsDcs(radio_type)) return std::string(std::max(width, 0), '*');
    // value has nine bits, so value >> 6 is at most 7 and stays inside the digit list; 19 gives
    // "023".
    std::string code = {kOctalDigits[value >> 6], kOctalDigits[(value >> 3) & 7],
                        kOctalDigits[value & 7]};
    return code + (GetBit(image, bit_c, address) ? "I" : "N");
  }
  // Number 0 would pick the "OFF" item although the OFF bit is clear, so it shows stars, as does a
  // blank or empty item.
  const std::string_view text = value == 0 ? "" : ItemView(ToneList(), value + 1, 5);
  return text.find_first_not_of(' ') == std::string_view::npos ? "*****" : std::string(text);
}

bool SameTone(const CloneImage& image, int tx_address) {
  if (tx_address < 4) return false;
  ToneBytes tx = ReadTone(image, tx_address);
  ToneBytes rx = ReadTone(image, tx_address - 4);
  // Two OFF fields match whatever tones lie beneath. With just one OFF, the comparison below
  // fails, as its mask includes that bit.
  if ((tx.first & rx.first) & (1 << kOffBit)) return true;
  return (tx.first & 0x0F) == (rx.first & 0x0F) && tx.second == rx.second;
}

bool SetTone(CloneImage& image, int address, int bit_a, int /*bit_b*/, std::string_view text,
             char radio_type) {
  std::string typed = ToUpper(text);
  if (typed.find("OFF") != std::string::npos) {
    SetBit(image, bit_a, address);
    return true;
  }
  int word = -1;
  if (typed.find('.') != std::string::npos) {
    // The text is brought to the list's five-character form before the search, so "67" with a
    // point and "67.0" can meet the same item. Index 1 is the OFF item and is refused.
    int index = ItemIndex(ToneList(), FormatDecimal(typed, 3, 1, '.'));
    if (index > 1) word = index - 1;
  } else if (AllowsDcs(radio_type)) {
    word = DcsWord(typed);
  }
  if (word < 0) return false;
  WriteToneWord(image, address, word);
  return true;
}

void ToggleToneOff(CloneImage& image, int address, int bit_a) {
  ToggleBit(image, bit_a, address);
}

void CopyTone(CloneImage& image, int address, int partner_address) {
  ToneBytes partner = ReadTone(image, partner_address);
  // The partner's OFF and DCS bits travel with the tone.
  WriteToneWord(image, address, ((partner.first & 0x0F) << 8) | partner.second);
}

void TransmitFollowsTone(CloneImage& image, int rx_address) {
  CopyTone(image, rx_address + 4, rx_address);
}

char GroupDigit(const CloneImage& image) {
  const std::string_view byte = ViewBytes(image, kGroupDigitAddress, 1);
  char digits[2] = {};
  BytesToHexInto(byte, digits);
  return digits[0];  // NUL outside the image: no digit is the group digit
}

std::string CodeText(const CloneImage& image, int address) {
  char code[8];
  const size_t n = static_cast<size_t>(BytesToHexInto(ViewBytes(image, address, 4), code) - code);
  const char group = GroupDigit(image);
  for (size_t i = 0; i < n; ++i) {
    // F is tested before the group digit, so a group digit of F shows blanks and never stars.
    if (code[i] == 'F') {
      code[i] = ' ';
    } else if (code[i] == group) {
      code[i] = '*';
    }
  }
  return std::string(code, n);
}

bool SetCode(CloneImage& image, int address, std::string_view text) {
  std::string code = ToUpper(Trim(ReplaceAll(text, " ", "")));
  // F is refused as typed input because it stands for an empty position.
  if (code.size() > 7 || !AllCharsIn(code, "0123456789ABCDE*G")) return false;
  std::string old = BytesToHex(ReadBytes(image, address, 4));
  // A field that runs past the image has no eighth digit to keep, so nothing is written.
  if (old.size() != 8) return false;
  code = PadRight(7, code);
  char group = GroupDigit(image);
  // With group digit A, "12*" is padded to seven characters and becomes "12AFFFF" before the old
  // eighth digit is added.
  for (char& c : code) {
    if (c == ' ') {
      c = 'F';
    } else if (c == 'G' || c == '*') {
      c = group;
    }
  }
  WriteBytes(image, address, HexToBytes(code + old[7]));
  return true;
}

bool SetDigit(CloneImage& image, int address, bool high_nibble, char digit) {
  std::string upper = ToUpper(std::string_view(&digit, 1));
  std::string old = BytesToHex(ReadBytes(image, address, 1));
  if (old.size() != 2 || !AllCharsIn(upper, "0123456789ABCDEF")) return false;
  // Replaces one hex character, so the byte's other nibble survives; unlike SetCode, F is accepted
  // here.
  old[high_nibble ? 0 : 1] = upper[0];
  WriteBytes(image, address, HexToBytes(old));
  return true;
}

}  // namespace lmr
