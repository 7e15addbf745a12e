// The one table of field kinds. For every kind 1-170: what its value is (its
// role), the rule that both shows and edits it, that rule's parameters (the
// number scale, the item list and how the chosen item sits in bits, the digit
// labels), the width the rule fixes and the image bits it covers. The
// formatter, the editor and the definition checks read this table; so does
// any caller that reads or writes fields by kind.
//
// A kind says how a value is coded; where it lives (address, length, bit
// numbers) comes from the definition's field table (ResolveField). The few
// image places a rule reads besides its field are named below: they belong
// to the rules, the same under every definition, and the definition file's
// grammar has no place for them.
//
// Reading fields by kind from outside the editor: resolve the screen field
// first (on the grid screens the cell names the kind), then KindOf(the
// resolved kind) gives the role and the rule, FormatField the shown text,
// ItemList the items a list kind may hold and CoveredBits the bits a value
// occupies.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "image/clone_image.h"
#include "image/field_table.h"

namespace lmr {

// What a kind's value is, for callers outside the editor (export, import,
// comparison). Every kind with a rule has exactly one role.
enum class Role : uint8_t {
  kNone,               // no rule: shows "" and edits nothing (grid selectors among them)
  kReceiveFrequency,   // a channel's receive frequency
  kTransmitFrequency,  // its transmit frequency; "<-" while equal to the receive one
  kReceiveTone,        // receive CTCSS tone or DCS code
  kTransmitTone,       // transmit tone; "<-" while equal to the receive one
  kOffset,             // the signed repeater offset
  kToneCode,           // a 5-tone code of up to seven digits
  kName,               // a free text (names, messages), some with an in-use flag
  kPowerLevel,         // the transmit power level, a list, the highest first
  kScanFlag,           // whether a channel is scanned: a list, off first, then on
  kNumber,             // a number: scaled value, count, entry number, call type
  kList,               // one item of a fixed list (switches, modes, key functions)
  kFlagRow,            // a row of on/off flags shown as digits
};

// What a transmit frequency or tone shows while it equals the receive one.
inline constexpr std::string_view kLinkMark = "<-";

// The receive role a transmit role stands for while it shows kLinkMark;
// Role::kNone for every other role.
constexpr Role LinkedRole(Role role) {
  switch (role) {
    case Role::kTransmitFrequency:
      return Role::kReceiveFrequency;
    case Role::kTransmitTone:
      return Role::kReceiveTone;
    default:
      return Role::kNone;
  }
}

// The rule that shows and edits a kind; the formatter and the editor each
// dispatch on it.
enum class Rule {
  kNone,
  kFrequency,       // channel frequency; the transmit side shows the link mark
  kTone,            // CTCSS tone or DCS code; the transmit side shows the link mark
  kOffset,          // repeater offset, always kOffsetWidth characters
  kCode,            // 5-tone code
  kFiveToneSystem,  // system code in the high nibble
  kDigit,           // one digit of `digits` in a nibble
  kText,            // free text; `flag` names its in-use flag, if any
  kChannelName,     // free text with proposed names
  kScaledByte,      // byte = shown number x scale, low..high; `off`: 0 is "OFF"
  kScaledWord,      // big-endian word = whole number x scale, up to high x scale
  kMillisecond,     // scaled byte with a companion byte kCompanionDistance before it
  kHalvedNibble,    // 0-8 kept as 2n - 1 in a nibble
  kCount,           // 1-24 kept as n - 1
  kCountOrNone,     // as kCount, or none (kNoPriorityChannel)
  kEntryNumber,     // 1-32 in bits 0-4, OFF in bit A, a "*" mark in bit B
  kCallType,        // OFF, STN, SGL or 1-32
  kBitList,         // item of `items`, its code in `bits` bits A, B, C
  kTopBottom,       // OFF/BTM/Top over kBurstBit of two bytes
  kOnWithCall,      // OFF, ON or ON with call over two bytes
  kKeyFunction,     // key function code in a nibble
  kByteFlagRow,     // digits 1-7 in bits 7-1 of one byte
  kNibbleFlagRow,   // digits 1-4 in bits 3-0
  kBitRowFlags,     // flags BitA..BitB (1-based) of an MSB-first bit row
};

// An image bit outside the field that a rule reads and writes: bit `bit` of
// the byte at address + stride x record.
struct FixedBit {
  int address;
  int bit;
  int stride;
  int AddressFor(int record) const { return address + stride * record; }
};

// The fixed image places of the rules.
inline constexpr FixedBit kNoPriorityChannel{0x01C, 4, 0};     // set: the count shows "none"
inline constexpr FixedBit kMessageInUse{kFlagsAddress, 6, 0};  // set: the message text is in use
inline constexpr FixedBit kEntryTextInUse{0x306, 3, 8};        // set: the entry text is in use
inline constexpr FixedBit kBankNameUnused{0x053, 6, 4};        // clear: the bank name is in use
// Bits 7..1: code digits 1..7 left out of the proposed channel names.
inline constexpr int kHiddenDigitsAddress = 0x018;
// The channel name proposes the code of its channel's encode entry: entries
// 1-16 name the first code kind, 17-32 the second, both as on the code screen.
inline constexpr int kEncodeEntryKind = 88;
inline constexpr int kFirstCodesKind = 121;
inline constexpr int kSecondCodesKind = 124;
inline constexpr int kCodeScreen = ScreenCode(2);
// The screen whose lines are the channels that counts number.
inline constexpr int kChannelScreen = ScreenCode(1);
// Distances from a field's own address.
inline constexpr int kPartnerDistance = 4;    // receive value to its transmit value
inline constexpr int kCompanionDistance = 8;  // millisecond byte to its companion
inline constexpr int kBurstBit = 5;           // the bit kTopBottom uses in both bytes
inline constexpr int kOffsetWidth = 10;

struct FieldKind {
  Role role = Role::kNone;
  Rule rule = Rule::kNone;
  // Numbers: the stored range and the scale (stored = shown x scale).
  int low = 0;
  int high = 255;
  int scale = 1;
  bool off = false;  // 0 is shown and typed as "OFF"
  // Lists: the items (ItemList for the lists that depend on the radio type),
  // their width, how many bits hold the code and whether they are stored
  // complemented.
  std::string_view items;
  int item_width = 0;
  int bits = 1;
  bool inverted = false;
  // Nibbles: the high one (else the low one).
  bool high_nibble = false;
  // Digits and flag rows: the digits, in order.
  std::string_view digits;
  bool set_is_off = true;  // flag rows: a set bit blanks its digit
  // Texts: the in-use flag; `flag_set_in_use` false when clear means in use.
  const FixedBit* flag = nullptr;
  bool flag_set_in_use = true;
  // The width the rule fixes for its text; 0: the field's own.
  int width = 0;
  // Numbers that name a line of the screen with this code (1 the first line;
  // past the screen's last line the count starts again on the line's next
  // entry): they follow their line when lines move. 0: none.
  int lines_of = 0;
};

// The entry of a kind; kinds outside 1..kFieldKinds read as no rule.
const FieldKind& KindOf(int kind);

// The first kind with the role, or 0.
int KindWithRole(Role role);

// The transmit kind that follows a receive kind (frequency or tone), or 0.
int TransmitKindOf(int kind);

// The item list of a list kind for the radio type, in code order (code =
// position - 1); "" for kinds without one.
std::string_view ItemList(int kind, char radio_type);
std::string_view ItemList(const FieldKind& kind, char radio_type);
// The items in the order the choice offers them (differs only where the
// radio type shows a list in another order than its codes).
std::string_view ChoiceList(int kind, char radio_type);

// Image bits as a rule names them: bits from..to of each of `bytes` bytes
// from address.
struct BitRun {
  int address;
  int bytes;
  int from;
  int to;
};
using BitList = std::vector<BitRun>;

// The image bits, as (address, bit), that the rule of a resolved field reads
// and writes; record is the field's line.
std::vector<std::pair<int, int>> CoveredBits(const ResolvedField& field, int record);
// The same bits appended to bits as the rule gives them: unsorted, perhaps
// repeated (for a look at many fields with one buffer).
void AppendCoveredBits(const ResolvedField& field, int record, BitList& bits);
// Those and the bits the field's shown text depends on beyond them (the
// group digit a code shows as "*"), appended likewise: two images that
// agree on them show the field alike.
void AppendShownBits(const ResolvedField& field, int record, BitList& bits);

// The addresses of those bits, each once, in order.
std::vector<int> CoveredAddresses(const ResolvedField& field, int record);

}  // namespace lmr
