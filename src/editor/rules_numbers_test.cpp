/*
 * Checks the bytes that numeric entries leave in the image, covering scaling, rounding, limits and
 * the flags that share a byte with a number. Each case gives the bytes before, the text shown and
 * the keys, and RuleTest runs them and compares the result. Keys that switch a flag act at once,
 * while typed numbers wait for Enter. Cases that start with other bits set show which of them must
 * survive a store.
 */
#include "editor/edit_test_fixture.h"
#include "fields/field_kinds.h"

namespace lmr {
namespace {

// Has no members of its own; it gives the numeric table a suite separate from the other rule
// tests.
class NumberRules : public RuleTest {};

// One body serves the whole table, so a new numeric case needs a row and no code.
TEST_P(NumberRules, StoresTheExpectedBytes) {
  Run();
}

// Scaling: 0.1234 on kind 4 is 123.4 thousandths, stored as 123, while 0.3 would be 300 and is
// held to 255. Kind 61 rounds to a whole number first, so 1.5 becomes 2 and is stored as 200, or
// 0x00C8. Counts are stored less one: 5 gives 4, and 30 is held to 24 and gives 23. On kind 88,
// "5*" over 0x60 gives 0xA4: value 4, star bit 7 set, OFF bit 6 cleared and bit 5 kept. Call type
// 12 is 0x80 + 11 = 0x8B. Halved nibbles leave the other half of the byte alone: 0xAB becomes 0x5B
// for 3.
const RuleCase kNumberCases[] = {
    // Scaled bytes: half-up rounding, low limit, high limit as the maximum.
    {"k4_rounds", 4, {0x100}, {}, "  0.000", "0.1234\r", {{0x100, 123}}},
    {"k4_above_limit", 4, {0x100}, {}, "  0.000", "0.3\r", {{0x100, 255}}},
    {"k4_zero", 4, {0x100}, {{0x100, 9}}, "  0.009", "0\r", {{0x100, 0}}},
    {"k9_low_limit", 9, {0x100}, {{0x100, 5}}, "  0.050", "0\r", {{0x100, 1}}},
    {"k68_low_limit", 68, {0x100}, {{0x100, 20}}, "  2.000", "0.5\r", {{0x100, 10}}},
    {"k68_high_limit", 68, {0x100}, {{0x100, 20}}, "  2.000", "20\r", {{0x100, 150}}},
    {"k53_scale_10", 53, {0x100}, {}, "  0.000", "2.54\r", {{0x100, 25}}},
    {"k9_stars_start_empty", 9, {0x100}, {}, "*******", "\r2\r", {{0x100, 200}}},
    // Scaled bytes with OFF.
    {"k8_space", 8, {0x100}, {{0x100, 50}}, "  0.500", " ", {{0x100, 0}}},
    {"k58_backspace", 58, {0x100}, {{0x100, 50}}, " 50.000", "\b", {{0x100, 0}}},
    {"k8_off_typed", 8, {0x100}, {{0x100, 50}}, "  0.500", "off\r", {{0x100, 0}}},
    {"k8_number", 8, {0x100}, {}, "    OFF", "1.5\r", {{0x100, 150}}},
    // Words: the reading is rounded before it is scaled.
    {"k61_rounds_down", 61, {0x100, 2}, {}, "  0.000", "1.4\r", {{0x100, 0x00}, {0x101, 0x64}}},
    {"k61_rounds_up", 61, {0x100, 2}, {}, "  0.000", "1.5\r", {{0x100, 0x00}, {0x101, 0xC8}}},
    {"k61_maximum", 61, {0x100, 2}, {}, "  0.000", "350\r", {{0x100, 0x75}, {0x101, 0x30}}},
    {"k61_no_off", 61, {0x100, 2}, {{0x101, 0x64}}, "  1.000", " ", {}, false},
    {"k62_space",
     62,
     {0x100, 2},
     {{0x100, 1}, {0x101, 2}},
     "  2.580",
     " ",
     {{0x100, 0}, {0x101, 0}}},
    {"k63_off", 63, {0x100, 2}, {{0x101, 0x64}}, "  1.000", "OFF\r", {{0x101, 0}}},
    {"k62_maximum", 62, {0x100, 2}, {}, "    OFF", "300\r", {{0x100, 0x63}, {0x101, 0x9C}}},
    // Milliseconds and their companion byte 8 bytes before.
    {"k161_40", 161, {0x110}, {}, "  0.000", "0.04\r", {{0x110, 40}, {0x108, 4}}},
    {"k161_1", 161, {0x110}, {}, "  0.000", "0.001\r", {{0x110, 1}, {0x108, 1}}},
    {"k161_255", 161, {0x110}, {}, "  0.000", "0.255\r", {{0x110, 255}, {0x108, 15}}},
    {"k168_zero_is_1", 168, {0x110}, {}, "  0.000", "0\r", {{0x110, 1}, {0x108, 1}}},
    // Halved nibbles.
    {"k169_3", 169, {0x100}, {{0x100, 0xAB}}, "  6.000", "3\r", {{0x100, 0x5B}}},
    {"k169_0", 169, {0x100}, {{0x100, 0xAB}}, "  6.000", "0\r", {{0x100, 0x0B}}},
    {"k170_above_8", 170, {0x100}, {{0x100, 0xA3}}, "  2.000", "9\r", {{0x100, 0xAF}}},
    {"k170_1", 170, {0x100}, {{0x100, 0xA3}}, "  2.000", "1\r", {{0x100, 0xA1}}},
    // Counts 1-24.
    {"k36_zero", 36, {0x100}, {{0x100, 5}}, " 6", "0\r", {{0x100, 0}}},
    {"k36_above", 36, {0x100}, {{0x100, 5}}, " 6", "30\r", {{0x100, 23}}},
    {"k36_count", 36, {0x100}, {}, " 1", "5\r", {{0x100, 4}}},
    {"k36_point_refused", 36, {0x100}, {}, " 1", "2.\r", {}, false},
    {"k70_space_toggles_none", 70, {0x100}, {}, " 1", " ", {{kNoPriorityChannel.address, 0x10}}},
    {"k70_underscore",
     70,
     {0x100},
     {{0x100, 5}},
     " 6",
     "_\r",
     {{kNoPriorityChannel.address, 0x10}}},
    {"k70_count",
     70,
     {0x100},
     {{kNoPriorityChannel.address, 0x1F}},
     "__",
     "7\r",
     {{kNoPriorityChannel.address, 0x0F}, {0x100, 6}}},
    // Entry numbers with the OFF flag (BitA 6) and the star (BitB 7).
    {"k88_count_star", 88, {0x100, 1, 6, 7}, {{0x100, 0x60}}, "OFF", "5*\r", {{0x100, 0xA4}}},
    {"k88_count", 88, {0x100, 1, 6, 7}, {{0x100, 0x83}}, " 4*", "12\r", {{0x100, 0x0B}}},
    {"k88_limit", 88, {0x100, 1, 6, 7}, {}, " 1 ", "40\r", {{0x100, 0x1F}}},
    {"k88_space", 88, {0x100, 1, 6, 7}, {{0x100, 0x03}}, " 4 ", " ", {{0x100, 0x43}}},
    {"k88_star_on", 88, {0x100, 1, 6, 7}, {{0x100, 0x03}}, " 4 ", "*", {{0x100, 0x83}}},
    {"k88_star_off", 88, {0x100, 1, 6, 7}, {{0x100, 0x43}}, "OFF", "*", {}, false},
    {"k89_off", 89, {0x100, 1, 6, 7}, {{0x100, 0x03}}, " 4 ", "off\r", {{0x100, 0x43}}},
    {"k87_not_digits", 87, {0x100, 1, 6, 7}, {}, " 1 ", "1O\r", {}, false},
    // Call type.
    {"k103_number", 103, {0x100}, {}, "OFF", "12\r", {{0x100, 0x8B}}, true, 'F'},
    {"k103_typed_stn", 103, {0x100}, {}, "OFF", "stn\r", {{0x100, 0x40}}, true, 'f'},
    {"k103_space", 103, {0x100}, {}, "OFF", " ", {{0x100, 0x40}}, true, '@'},
    {"k103_backspace_wraps", 103, {0x100}, {}, "OFF", "\b", {{0x100, 0x20}}, true, 'F'},
    {"k103_shown_number", 103, {0x100}, {{0x100, 0x8B}}, " 12", " ", {{0x100, 0x00}}, true, 'F'},
    {"k103_no_digits", 103, {0x100}, {}, "OFF", "1", {}, false, 'J'},
    {"k103_no_stn", 103, {0x100}, {}, "OFF", " ", {{0x100, 0x20}}, true, 'J'},
};

// The case names become part of the test names, so they must be unique within the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberRules, ::testing::ValuesIn(kNumberCases), CaseName);

}  // namespace
}  // namespace lmr
