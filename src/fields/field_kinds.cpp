/*
 * Builds the table of field kinds at compile time and answers lookups by kind from it. Small
 * helpers fill in the parameters one family of rules needs, and Build assigns the results to kind
 * numbers; numbers it does not assign keep the default entry without a rule. Item lists and
 * covered bits are not worked out here: the kind's rule selects a row through RowOf, and that
 * row's functions are given the kind's parameters. CoveredBits and CoveredAddresses then expand,
 * sort and reduce the bit runs a row reports.
 */
#include "fields/field_kinds.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "fields/rule_row.h"
#include "image/radio_type.h"

namespace lmr {
namespace {

// Items are packed without separators and cut by width, so "ON " needs its blank to fill three
// characters.
constexpr std::string_view kOffOn = "OFFON ";
// The 5-tone systems of the small F radios in the order the choice offers
// them; their codes follow the list of the system rule's row.
constexpr std::string_view kSystemsSmallFShown = "CCIR ZVEI1ZVEI2DZVEIEEA  EEA2 ";

// For a byte, low and high limit the stored value, not the shown one: Scaled(10, 150, 10) stores
// 10 to 150 and shows 1 to 15.
constexpr FieldKind Scaled(int low, int high, int scale, bool off = false) {
  FieldKind k;
  k.role = Role::kNumber;
  k.rule = Rule::kScaledByte;
  k.low = low;
  k.high = high;
  k.scale = scale;
  k.off = off;
  return k;
}

// An item's position is its code, so the text needs item_width characters for each code the bits
// can form. Codes without a meaning keep a filler item: two bits and width 4 take 16 characters,
// as in "OFF BusyRpt ****".
constexpr FieldKind List(std::string_view items, int item_width, int bits = 1,
                         bool inverted = false) {
  FieldKind k;
  k.role = Role::kList;
  k.rule = Rule::kBitList;
  k.items = items;
  k.item_width = item_width;
  k.bits = bits;
  k.inverted = inverted;
  return k;
}

constexpr FieldKind Of(Role role, Rule rule) {
  FieldKind k;
  k.role = role;
  k.rule = rule;
  return k;
}

// The order of the digits matters: each character belongs to the flag bit at the same position in
// the row.
constexpr FieldKind Digits(Rule rule, std::string_view digits, bool high_nibble = false) {
  FieldKind k = Of(Role::kFlagRow, rule);
  k.digits = digits;
  k.high_nibble = high_nibble;
  return k;
}

// A null flag makes the text count as in use at all times; set_in_use tells which state of the bit
// means in use.
constexpr FieldKind Text(Role role, Rule rule, const FixedBit* flag, bool set_in_use = true) {
  FieldKind k = Of(role, rule);
  k.flag = flag;
  k.flag_set_in_use = set_in_use;
  return k;
}

using Table = std::array<FieldKind, kFieldKinds + 1>;

constexpr Table Build() {
  Table t{};
  // Copies the entry into each listed kind. The entries below can therefore be changed and set
  // again: a change affects only the kinds set after it.
  auto set = [&t](std::initializer_list<int> kinds, const FieldKind& k) {
    for (int kind : kinds) t[kind] = k;
  };
  // Radio values.
  set({71}, Of(Role::kReceiveFrequency, Rule::kFrequency));
  set({73}, Of(Role::kTransmitFrequency, Rule::kFrequency));
  set({72}, Of(Role::kReceiveTone, Rule::kTone));
  set({74}, Of(Role::kTransmitTone, Rule::kTone));
  FieldKind offset = Of(Role::kOffset, Rule::kOffset);
  offset.width = kOffsetWidth;
  set({2}, offset);
  // Selective calling.
  set({101, 121, 124}, Of(Role::kToneCode, Rule::kCode));
  FieldKind system = Of(Role::kList, Rule::kFiveToneSystem);
  system.item_width = 5;
  system.high_nibble = true;
  set({91}, system);
  FieldKind digit = Of(Role::kNumber, Rule::kDigit);
  // Fifteen digits for sixteen nibble values: nibble F has no digit here and shows as "*".
  digit.digits = "0123456789ABCDE";
  digit.high_nibble = true;
  set({31}, digit);
  digit.high_nibble = false;
  set({32}, digit);
  digit.digits = "0123456789ABCDEF";
  digit.high_nibble = true;
  set({33}, digit);
  // Texts.
  set({65}, Text(Role::kName, Rule::kText, nullptr));
  set({64}, Text(Role::kName, Rule::kText, &kMessageInUse));
  set({110}, Text(Role::kName, Rule::kText, &kEntryTextInUse));
  set({136}, Text(Role::kName, Rule::kText, &kBankNameUnused, false));
  set({93}, Of(Role::kName, Rule::kChannelName));
  // Scaled bytes: low, high, scale.
  set({4, 5}, Scaled(0, 255, 1000));
  set({6, 7, 52}, Scaled(0, 255, 100));
  set({8}, Scaled(0, 255, 100, true));
  set({9, 10, 47, 48, 49, 50, 51}, Scaled(1, 255, 100));
  set({53, 54, 55, 56, 57}, Scaled(0, 255, 10));
  set({58, 59}, Scaled(0, 255, 1, true));
  set({60, 69}, Scaled(0, 255, 1));
  set({68}, Scaled(10, 150, 10));
  // Scaled words: the limit is high, the stored word at most high x scale.
  FieldKind word = Scaled(0, 300, 100);
  // For words, high limits the shown number and not the stored one: 300 at scale 100 allows words
  // up to 30000.
  word.rule = Rule::kScaledWord;
  set({61}, word);
  word.high = 255;
  word.off = true;
  set({62, 63}, word);
  FieldKind milli = Scaled(1, 255, 1000);
  milli.rule = Rule::kMillisecond;
  set({161, 162, 163, 164, 165, 166, 167, 168}, milli);
  FieldKind halved = Scaled(0, 8, 1);
  halved.rule = Rule::kHalvedNibble;
  halved.high_nibble = true;
  set({169}, halved);
  halved.high_nibble = false;
  set({170}, halved);
  // Counts and entry numbers.
  FieldKind count = Scaled(1, 24, 1);
  count.rule = Rule::kCount;
  // The count names a line of the channel screen, so it has to follow that channel when lines
  // move.
  count.lines_of = kChannelScreen;
  set({36}, count);
  count.rule = Rule::kCountOrNone;
  set({70}, count);
  FieldKind entry = Scaled(1, 32, 1);
  entry.rule = Rule::kEntryNumber;
  entry.lines_of = kCodeScreen;
  set({87, 88, 89}, entry);
  FieldKind call = Scaled(1, 32, 1);
  call.rule = Rule::kCallType;
  call.item_width = 3;
  set({103}, call);
  // Lists coded in bits.
  set({40, 41, 42, 43, 44, 46, 67, 76, 77, 84, 85, 86, 98, 108, 109, 122, 123, 125, 126, 134},
      List(kOffOn, 3));
  FieldKind scan = List(kOffOn, 3);
  scan.role = Role::kScanFlag;
  set({75}, scan);
  FieldKind power = List("HighLow ", 4);
  power.role = Role::kPowerLevel;
  set({79}, power);
  set({11, 12}, List("+(Plus) -(Minus)", 8));
  set({38, 39}, List("Normal Inverse", 7));
  set({111}, List("______Cancel", 6));
  set({80, 81}, List("InhibitEnable ", 7, 1, true));
  set({97}, List("Timer ATimer B", 7, 1, true));
  set({78}, List("OFF BusyRpt ****", 4, 2));
  set({94, 95}, List("OFF    Log IN Log OFFBoth   ", 7, 2));
  set({137}, List("Mode 1Mode 2******Mode 3", 6, 2));
  set({83, 104}, List("_________InaudibleAudible  *********", 9, 2));
  set({105}, List("______CancelStart ******", 6, 2));
  set({107},
      List("OFF      Pi       PiPi     PiRo     *********Pi  (RPT)PiPi(RPT)PiRo(RPT)", 9, 3));
  set({82}, List("", 6));  // the list depends on the radio type
  // Four items although bits stays 1: the rule forms the code itself from one bit in each of two
  // bytes. Code 2 has only stars.
  FieldKind burst = List("OFFBTM***Top", 3);
  burst.rule = Rule::kTopBottom;
  set({90}, burst);
  FieldKind decode = List("", 8);
  decode.rule = Rule::kOnWithCall;
  set({96}, decode);
  FieldKind keys = List("", 13);
  keys.rule = Rule::kKeyFunction;
  keys.high_nibble = true;
  set({21, 23, 25, 27, 29}, keys);
  keys.high_nibble = false;
  set({22, 24, 26, 28, 30}, keys);
  // Flag rows.
  FieldKind byte_row = Digits(Rule::kByteFlagRow, "1234567");
  set({34, 35}, byte_row);
  // The polarity is reversed for kind 102: a set bit shows its digit instead of blanking it.
  byte_row.set_is_off = false;
  set({102}, byte_row);
  set({92}, Digits(Rule::kNibbleFlagRow, "1234"));
  for (auto [kind, digits] :
       {std::pair<int, std::string_view>{131, "123456789"}, {132, "0123456789"}, {133, "01234"}}) {
    FieldKind row = Digits(Rule::kBitRowFlags, digits);
    // The text is as long as its digits whatever the field's width: 9, 10 and 5 characters.
    row.width = static_cast<int>(digits.size());
    t[kind] = row;
  }
  return t;
}

constexpr Table kTable = Build();

constexpr const Table& Kinds() {
  return kTable;
}

}  // namespace

const FieldKind& KindOf(int kind) {
  // Entry 0 is not assigned in Build, so it serves as the "no rule" answer for any number out of
  // range and callers need no check of their own.
  return kind < 1 || kind > kFieldKinds ? Kinds()[0] : Kinds()[kind];
}

int KindWithRole(Role role) {
  // Searches upward, so where several kinds share a role the lowest number wins. The result
  // identifies a kind only for roles with a single one, such as kTransmitTone with 74.
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    if (Kinds()[kind].role == role) return kind;
  }
  return 0;
}

int TransmitKindOf(int kind) {
  // Goes through the roles instead of fixed numbers: 71 leads to 73 and 72 to 74.
  switch (KindOf(kind).role) {
    case Role::kReceiveFrequency:
      return KindWithRole(Role::kTransmitFrequency);
    case Role::kReceiveTone:
      return KindWithRole(Role::kTransmitTone);
    default:
      return 0;
  }
}

std::string_view ItemList(int kind, char radio_type) {
  return ItemList(KindOf(kind), radio_type);
}

std::string_view ItemList(const FieldKind& k, char radio_type) {
  return ItemsOf(RowOf(k.rule), k, radio_type);
}

std::string_view ChoiceList(int kind, char radio_type) {
  // The order here is not the code order. A position in this list must be matched back to ItemList
  // by its text before it can be stored as a code.
  if (KindOf(kind).rule == Rule::kFiveToneSystem && IsGroupSmallF(radio_type)) {
    return kSystemsSmallFShown;
  }
  return ItemList(kind, radio_type);
}

void AppendCoveredBits(const ResolvedField& f, int record, BitList& bits) {
  const FieldKind& k = KindOf(f.kind);
  RowOf(k.rule).cover(f, k, record, bits);
}

void AppendShownBits(const ResolvedField& f, int record, BitList& bits) {
  const FieldKind& k = KindOf(f.kind);
  const RuleRow& row = RowOf(k.rule);
  row.cover(f, k, record, bits);
  // reads is optional: rules whose text depends on nothing beyond their covered bits leave it
  // empty.
  if (row.reads) row.reads(f, k, record, bits);
}

std::vector<std::pair<int, int>> CoveredBits(const ResolvedField& f, int record) {
  BitList runs;
  AppendCoveredBits(f, record, runs);
  std::vector<std::pair<int, int>> bits;
  for (const BitRun& run : runs) {
    // A run repeats the same bits in each of its bytes: address 0x20, 2 bytes, bits 5 to 5 gives
    // (0x20, 5) and (0x21, 5).
    for (int a = run.address; a < run.address + run.bytes; ++a) {
      for (int b = run.from; b <= run.to; ++b) bits.push_back({a, b});
    }
  }
  // unique removes only neighbours that are equal, so the sort has to come first. It also gives
  // callers address and then bit order.
  std::sort(bits.begin(), bits.end());
  bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
  return bits;
}

std::vector<int> CoveredAddresses(const ResolvedField& field, int record) {
  std::vector<int> addresses;
  // Adds an address once per covered bit, so a full byte enters eight times before the duplicates
  // go.
  for (const auto& [address, bit] : CoveredBits(field, record)) addresses.push_back(address);
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  return addresses;
}

}  // namespace lmr
