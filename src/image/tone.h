// Squelch tones (CTCSS tones and DCS codes), 5-tone codes and single digits.
// A tone field is 2 bytes; its first hex digit belongs to the overlapping
// frequency field. The 12-bit word: bit 11 OFF, bit 10 DCS, bit 9 DCS
// inverted, bits 8-0 the tone number or the octal DCS code.
#pragma once

#include <string>
#include <string_view>

#include "image/clone_image.h"

namespace lmr {

// 51 items of 5 characters: "OFF  " and the 50 tones " 67.0" ... "254.1".
const std::string& ToneList();

// "OFF", a list tone, a DCS code such as "023N", or stars ("*****", or width
// stars for a DCS word on a radio type without DCS).
std::string ToneText(const CloneImage& image, int address, int bit_a, int bit_b, int bit_c,
                     char radio_type, int width);

// Whether the transmit tone at tx_address counts as equal to the receive tone
// 4 bytes before it.
bool SameTone(const CloneImage& image, int tx_address);

// Stores a typed or chosen tone: "OFF" sets only bit_a; a text with a point
// must be a list tone; otherwise a DCS code where radio_type allows it.
// Returns whether it wrote.
bool SetTone(CloneImage& image, int address, int bit_a, int bit_b, std::string_view text,
             char radio_type);

// Inverts the OFF bit, keeping the rest of the word.
void ToggleToneOff(CloneImage& image, int address, int bit_a);

// The field's first digit followed by the partner's last three.
void CopyTone(CloneImage& image, int address, int partner_address);

// Gives the transmit field the receive tone of rx_address. Call after a
// change of the receive tone when SameTone held before it.
void TransmitFollowsTone(CloneImage& image, int rx_address);

// The high nibble of this byte is the hex digit shown as "*" in codes.
constexpr int kGroupDigitAddress = 0x015;

// The group digit; 'F' for none.
char GroupDigit(const CloneImage& image);

// The 8 digits of the code at address: F shown as a blank, the group digit
// as "*".
std::string CodeText(const CloneImage& image, int address);

// Stores up to 7 characters of "0123456789ABCDE*G" (blanks ignored; "*" and
// "G" stand for the group digit, missing digits become F), keeping the
// eighth digit. Returns false, writing nothing, for any other text.
bool SetCode(CloneImage& image, int address, std::string_view text);

// Stores a hex digit character in the high or low nibble of the byte at
// address. Returns false, writing nothing, when digit is not a hex digit.
bool SetDigit(CloneImage& image, int address, bool high_nibble, char digit);

}  // namespace lmr
