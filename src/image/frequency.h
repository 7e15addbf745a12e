// Channel frequencies and the duplex offset: stored forms, texts and setters.
// Values are whole numbers of 10 Hz, shown as NNN.NNNNN MHz. A channel's
// transmit field lies 4 bytes after its receive field.
#pragma once

#include <string>
#include <string_view>

#include "image/clone_image.h"

namespace lmr {

// "INHIBIT" or NNN.NNNNN for the frequency word at address (length bytes,
// the last digit belonging to the overlapping tone field).
std::string ChannelFrequencyText(const CloneImage& image, int address, int length);

// Whether the transmit frequency at tx_address counts as equal to the
// receive frequency 4 bytes before it; bit_a is the inhibit bit.
bool SameFrequency(const CloneImage& image, int tx_address, int length, int bit_a);

// Stores a typed frequency ("INHIBIT" sets only the inhibit bit bit_a; bit_b
// is the grid bit). Returns whether it wrote; a rejected text writes nothing.
bool SetChannelFrequency(CloneImage& image, int address, int bit_a, int bit_b,
                         std::string_view text);

void ToggleInhibit(CloneImage& image, int address, int bit_a);

// The partner's frequency word, keeping the field's own sixth digit.
void CopyFrequency(CloneImage& image, int address, int partner_address);

// Gives the transmit field the receive word of rx_address. Call after a
// change of the receive frequency when SameFrequency held before it.
void TransmitFollowsFrequency(CloneImage& image, int rx_address);

// 10 characters: the signed offset NNN.NNNNN, then "*" when its two words
// disagree or a blank.
std::string OffsetText(const CloneImage& image, int address, int length);

// Stores a typed offset, clamped to +-99.975 MHz. Returns whether it wrote:
// empty texts and offsets that are not multiples of 25 kHz write nothing.
bool SetOffset(CloneImage& image, int address, std::string_view text);

}  // namespace lmr
