/*
 * Checks that edits of a channel's frequencies, tones and offset store the right bits, and that
 * the transmit side follows a receive side it equalled before the edit. The fixture lays out one
 * channel with both sides, since a receive edit may also write the transmit bytes and a transmit
 * edit may read the receive ones. Each case then sets the starting bytes, plays its keys and
 * compares the image. Linked and unlinked starts are paired to show both outcomes.
 */
#include "editor/edit_test_fixture.h"

namespace lmr {
namespace {

// Channel 0: receive frequency 0x060-0x062 and tone 0x062-0x063, transmit
// frequency 0x064-0x066 and tone 0x066-0x067.
class RadioRules : public RuleTest {
 protected:
  // Both sides are set up for each case, whichever one it edits, because the rules look up the
  // partner's value and the receive text through these fields.
  void SetUp() override {
    RuleTest::SetUp();
    Field(71, 0x060, 3, 7, 6);
    Field(73, 0x064, 3, 7, 6);
    // Tone fields start in the last byte of their frequency, so 0x062 and 0x066 hold the
    // frequency's last digit in the high nibble and tone flags in the low one.
    Field(72, 0x062, 2, 3, 2, 1);
    Field(74, 0x066, 2, 3, 2, 1);
    Field(2, 0x010, 4);
  }
};

// The table covers three rules with one body; the field kind of each row decides which rule runs.
TEST_P(RadioRules, StoresTheExpectedBytes) {
  Run();
}

// These repeat the fixture's layout in the order address, length, BitA, BitB, BitC, and must
// change together with it.
const std::vector<int> kRx = {0x060, 3, 7, 6};
const std::vector<int> kTx = {0x064, 3, 7, 6};
const std::vector<int> kRxTone = {0x062, 2, 3, 2, 1};
const std::vector<int> kTxTone = {0x066, 2, 3, 2, 1};
const std::vector<int> kOffset = {0x010, 4};

// 145.125 MHz on the 5 kHz grid: word 07161. Sixth digits: A receive, B
// transmit.
const Bytes kLinked145 = {{0x060, 0x07}, {0x061, 0x16}, {0x062, 0x1A},
                          {0x064, 0x07}, {0x065, 0x16}, {0x066, 0x1B}};

// 145.125 MHz is 29025 steps of 5 kHz, or 0x07161, stored as 07 16 and the high nibble of 1A.
// 440.00625 is 70401 steps of 6.25 kHz, 0x11301; bit 6 marks that grid and makes the first byte
// 0x51. Inhibit sets bit 7, turning 07 into 87. The low nibble of the third byte is kept and does
// not break a link: A and B still count as equal. For tones, 0x08 is OFF and 0x04 is DCS, so 0x13
// is 123.0 without the DCS flag and octal code 023 with it.
const RuleCase kRadioCases[] = {
    // Frequencies.
    {"rx_linked_follows",
     71,
     kRx,
     {{0x062, 0x0A}, {0x066, 0x0B}},
     "  0.00000",
     "145.125\r",
     {{0x060, 0x07}, {0x061, 0x16}, {0x062, 0x1A}, {0x064, 0x07}, {0x065, 0x16}, {0x066, 0x1B}}},
    {"rx_unlinked_stays",
     71,
     kRx,
     {{0x062, 0x0A}, {0x064, 0x01}, {0x066, 0x0B}},
     "  0.00000",
     "145.125\r",
     {{0x060, 0x07}, {0x061, 0x16}, {0x062, 0x1A}}},
    {"rx_grid_6_25",
     71,
     kRx,
     {{0x064, 0x01}},
     "  0.00000",
     "440.00625\r",
     {{0x060, 0x51}, {0x061, 0x30}, {0x062, 0x10}}},
    {"rx_off_grid", 71, kRx, {}, "  0.00000", "145.1234\r", {}, false},
    {"rx_esc", 71, kRx, {}, "  0.00000", "145\x1b", {}, false},
    {"rx_letter_refused", 71, kRx, {}, "  0.00000", "x", {}, false},
    {"rx_space_inhibits_both",
     71,
     kRx,
     kLinked145,
     "145.12500",
     " ",
     {{0x060, 0x87}, {0x064, 0x87}}},
    {"rx_inhibit_typed",
     71,
     kRx,
     kLinked145,
     "145.12500",
     "inhibit\r",
     {{0x060, 0x87}, {0x064, 0x87}}},
    {"tx_hash_copies",
     73,
     kTx,
     {{0x060, 0x07}, {0x061, 0x16}, {0x062, 0x1A}},
     "  0.00000",
     "#",
     {{0x064, 0x07}, {0x065, 0x16}, {0x066, 0x10}}},
    {"tx_equals_copies",
     73,
     kTx,
     {{0x060, 0x07}, {0x061, 0x16}, {0x062, 0x1A}},
     "  0.00000",
     "=",
     {{0x064, 0x07}, {0x065, 0x16}, {0x066, 0x10}}},
    {"tx_typed_alone",
     73,
     kTx,
     kLinked145,
     "   <-    ",
     "146\r",
     {{0x064, 0x07}, {0x065, 0x21}, {0x066, 0x0B}}},
    {"tx_link_mark_edits_receive", 73, kTx, kLinked145, "   <-    ", "\r\r", {}},
    {"rx_copy_from_tx",
     71,
     kRx,
     {{0x064, 0x07}, {0x065, 0x16}, {0x066, 0x1B}},
     "  0.00000",
     "#",
     {{0x060, 0x07}, {0x061, 0x16}, {0x062, 0x10}}},
    // Tones: 67.0 is value 1, 69.3 value 2, 123.0 value 19 (0x13).
    {"tone_space_steps_linked",
     72,
     kRxTone,
     {{0x063, 1}, {0x067, 1}},
     " 67.0",
     " ",
     {{0x063, 2}, {0x067, 2}}},
    {"tone_unlinked_stays", 72, kRxTone, {{0x063, 1}, {0x067, 5}}, " 67.0", " ", {{0x063, 2}}},
    {"tone_backspace_to_off",
     72,
     kRxTone,
     {{0x063, 1}, {0x067, 5}},
     " 67.0",
     "\b",
     {{0x062, 0x08}}},
    {"tone_typed", 72, kRxTone, {{0x067, 5}}, "OFF  ", "123.0\r", {{0x063, 0x13}}},
    {"tone_off_keeps_tone",
     72,
     kRxTone,
     {{0x063, 9}, {0x067, 5}},
     " 88.5",
     "off\r",
     {{0x062, 0x08}}},
    {"tone_without_point", 72, kRxTone, {}, "*****", "67\r", {}, false, 'N'},
    {"tone_popup",
     72,
     kRxTone,
     {{0x062, 0x08}, {0x067, 5}},
     "OFF  ",
     "\r \r",
     {{0x062, 0x00}, {0x063, 1}}},
    {"tone_popup_esc", 72, kRxTone, {{0x062, 0x08}}, "OFF  ", "\r \x1b", {}, false},
    {"tone_dcs_typed",
     72,
     kRxTone,
     {{0x067, 5}},
     "OFF  ",
     "023\r",
     {{0x062, 0x04}, {0x063, 0x13}},
     true,
     'J'},
    {"tone_dcs_refused_on_n", 72, kRxTone, {}, "OFF  ", "023\r", {}, false, 'N'},
    {"dcs_space_off",
     72,
     kRxTone,
     {{0x062, 0x04}, {0x063, 0x13}, {0x067, 5}},
     "023N ",
     " ",
     {{0x062, 0x0C}},
     true,
     'J'},
    {"dcs_space_back_on",
     72,
     kRxTone,
     {{0x062, 0x0C}, {0x063, 0x13}, {0x067, 5}},
     "OFF  ",
     " ",
     {{0x062, 0x04}},
     true,
     'J'},
    {"dcs_space_on_n", 72, kRxTone, {{0x062, 0x04}, {0x063, 0x13}}, "*****", " ", {}, false, 'N'},
    {"dcs_chosen_back",
     72,
     kRxTone,
     {{0x062, 0x04}, {0x063, 0x13}, {0x067, 5}},
     "023N ",
     "\r\r",
     {},
     true,
     'J'},
    {"tx_tone_hash", 74, kTxTone, {{0x063, 9}}, "OFF  ", "#", {{0x067, 9}}},
    {"tx_tone_link_mark", 74, kTxTone, {{0x063, 1}, {0x067, 1}}, " <-  ", " ", {{0x067, 2}}},
    // Offset: -5 MHz is -1000 steps of 5 kHz and -800 of 6.25 kHz.
    {"offset_negative",
     2,
     kOffset,
     {},
     "  0.00000 ",
     "-5\r",
     {{0x010, 0xFC}, {0x011, 0x18}, {0x012, 0xFC}, {0x013, 0xE0}}},
    {"offset_off_step", 2, kOffset, {}, "  0.00000 ", "-0.0125\r", {}, false},
    {"offset_blank", 2, kOffset, {}, "  0.00000 ", "5\b\r", {}, false},
    {"offset_enter_restores",
     2,
     kOffset,
     {{0x010, 0x03}, {0x011, 0xE8}, {0x012, 0x03}, {0x013, 0x20}},
     "  5.00000 ",
     "\r\r",
     {}},
};

// Each row runs as a test of its own with a fresh fixture, so bytes stored by one case cannot
// reach the next.
INSTANTIATE_TEST_SUITE_P(Radio, RadioRules, ::testing::ValuesIn(kRadioCases), CaseName);

}  // namespace
}  // namespace lmr
