/*
 * Turns the stored bits of a field into the text a screen shows. FormatField resolves the field,
 * looks up its kind and packs both into a Value; Shown then picks the function for the kind's
 * rule. Those functions only read the image, and most pad their result to the field's width. A
 * number out of range becomes a row of stars instead of a wrong reading.
 */
#include "fields/format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "fields/field_kinds.h"
#include "image/conversions.h"
#include "image/frequency.h"
#include "image/radio_type.h"
#include "image/tone.h"

namespace lmr {
namespace {

// The column the link mark ends in, in a frequency and in a tone.
constexpr int kFrequencyLinkColumn = 5;
// The mark is padded on the left up to this column, so a linked tone shows " <-" and then blanks.
constexpr int kToneLinkColumn = 3;

// What every rule reads: the resolved field, its kind and where it sits.
struct Value {
  // The references point at FormatField's argument, its local field and the kind table, so a Value
  // must not outlive the call that made it.
  const FieldSource& source;
  const ResolvedField& field;
  const FieldKind& kind;
  int record;
  int width;

  const CloneImage& image() const { return source.image; }
  std::string Bytes() const { return ReadBytes(source.image, field.address, field.length); }
  int First() const { return ByteAt(field.address); }
  int Nibble() const { return kind.high_nibble ? First() >> 4 : First() & 0x0F; }
  int ByteAt(int address) const { return ReadByte(source.image, address); }
  int Bit(int bit) const { return GetBit(source.image, bit, field.address); }
  int BitOf(int bit, int address) const { return GetBit(source.image, bit, address); }
  // A negative width would turn into a huge size in the string constructor, hence the limit at 0.
  std::string Row(char c) const { return std::string(std::max(width, 0), c); }
  std::string Right(std::string_view text) const { return PadLeft(width, text); }
  std::string Left(std::string_view text) const { return PadRight(width, text); }
  std::string_view List() const { return ItemList(kind, source.radio_type); }
};

// A number in thousandths laid out as NNN.NNN.
std::string Thousandths(int milli) {
  char text[24];
  // The whole part is padded to three places so that decimal points line up: 12500 gives "
  // 12.500".
  std::snprintf(text, sizeof text, "%3d.%03d", milli / 1000, milli % 1000);
  return text;
}

// ---- Numbers -------------------------------------------------------------

std::string ScaledByte(const Value& v) {
  const FieldKind& k = v.kind;
  int b = v.First();
  // OFF is tested before the range, because 0 may lie below low.
  if (k.off && b == 0) return v.Right("OFF");
  if (b < k.low || b > k.high) return v.Row('*');
  // Multiplying before dividing keeps the decimals in whole numbers: byte 125 at scale 10 gives
  // 12500, shown as 12.500.
  return v.Right(Thousandths(b * 1000 / k.scale));
}

std::string HalvedNibble(const Value& v) {
  int nibble = v.Nibble();
  // Reverses 2n - 1: nibble 5 shows 3 and nibble 15 shows 8. Even nibbles, which that form does
  // not produce, end in a tie and go to the even number, so 4 gives 2.5 and shows 2.
  int shown = nibble == 0 ? 0 : static_cast<int>(RoundHalfEven((nibble + 1) / 2.0));
  return v.Right(Thousandths(shown * 1000));
}

std::string Count(const Value& v) {
  // Stored from 0, shown from 1: byte 23 is 24, the highest, and byte 24 already gives stars.
  int n = v.First() + 1;
  return n > v.kind.high ? v.Row('*') : v.Right(std::to_string(n));
}

std::string CountOrNone(const Value& v) {
  // The flag takes precedence over the count byte, whatever that holds.
  return v.BitOf(kNoPriorityChannel.bit, kNoPriorityChannel.address) ? v.Right("__") : Count(v);
}

std::string EntryNumber(const Value& v) {
  if (v.Bit(v.field.bit_a)) return v.Right("OFF");
  // The low five bits hold the entry less 1, so 0x1F shows 32. The blank in place of the star
  // keeps the numbers in the same column.
  return v.Right(std::to_string((v.First() & 0x1F) + 1) + (v.Bit(v.field.bit_b) ? "*" : " "));
}

std::string CallType(const Value& v) {
  int b = v.First();
  bool ff = IsGroupFf(v.source.radio_type);
  if (b == 0) return v.Right("OFF");
  if (b == 0x20) return v.Right("SGL");
  if (b == 0x40 && ff) return v.Right("STN");
  // The low five bits hold the number less 1: 0x85 shows 6. Radio types outside the group get
  // stars for these codes and for 0x40.
  if (b >= 0x80 && b <= 0x9F && ff) return v.Right(std::to_string((b & 0x1F) + 1));
  return v.Row('*');
}

// A word of whole hundredths up to the kind's limit.
std::string ScaledWord(const Value& v) {
  const FieldKind& k = v.kind;
  std::string hex = BytesToHex(v.Bytes());
  if (k.off && hex == "0000") return v.Right("OFF");
  int value = HexValue(hex);
  // A word between two whole steps is refused as well: at scale 100, 500 shows 5.000 but 550 gives
  // stars.
  if (value < 0 || value > k.scale * k.high || value % k.scale != 0) return v.Row('*');
  return v.Right(Thousandths(value * 1000 / k.scale));
}

// ---- Lists ---------------------------------------------------------------

std::string BitList(const Value& v) {
  const ResolvedField& f = v.field;
  const int bits[] = {f.bit_a, f.bit_b, f.bit_c};
  int n = 0;
  // Bit A is the lowest bit of the code. An inverted list flips each bit first, so for kind 80 a
  // set bit gives code 0, "Inhibit".
  for (int i = 0; i < v.kind.bits; ++i) n |= (v.Bit(bits[i]) ^ (v.kind.inverted ? 1 : 0)) << i;
  return v.Left(Item(v.List(), n + 1, v.kind.item_width));
}

std::string TopBottom(const Value& v) {
  // The field's own bit counts inverted, the same bit of the byte before it counts double. Both
  // clear gives 1, "BTM"; own clear and the other set gives 3, "Top"; own set and the other clear
  // gives 0, "OFF".
  int n = (1 - v.Bit(v.field.bit_a)) + 2 * v.BitOf(v.field.bit_a, v.field.address - 1);
  return v.Left(Item(v.List(), n + 1, v.kind.item_width));
}

std::string OnWithCall(const Value& v) {
  // Here the bit in the preceding byte is the inverted one: bit A set gives 1 while bit B is set,
  // and 3 when it is clear.
  int n = v.Bit(v.field.bit_a) + 2 * (1 - v.BitOf(v.field.bit_b, v.field.address - 1));
  return v.Left(Item(v.List(), n + 1, v.kind.item_width));
}

std::string KeyFunction(const Value& v) {
  std::string bytes = v.Bytes();
  int n = 0;
  // front and back are undefined on an empty string, so a field without bytes falls back to code
  // 0.
  if (!bytes.empty()) {
    // The high nibble comes from the first byte and the low one from the last. The cast matters
    // where char is signed: without it, 0xA3 would shift to a negative number instead of 10.
    n = v.kind.high_nibble ? static_cast<uint8_t>(bytes.front()) >> 4 : bytes.back() & 0x0F;
  }
  return v.Left(Item(v.List(), n + 1, v.kind.item_width));
}

std::string FiveToneSystem(const Value& v) {
  return v.Left(Item(v.List(), v.Nibble() + 1, v.kind.item_width));
}

// A nibble past the kind's digits shows as "*".
std::string Digit(const Value& v) {
  const size_t nibble = static_cast<size_t>(v.Nibble());
  return v.Left(std::string(1, nibble < v.kind.digits.size() ? v.kind.digits[nibble] : '*'));
}

// The digits with "_" for every digit whose flag bit (top_bit down) is off.
std::string DigitRow(const Value& v, int top_bit) {
  std::string label(v.kind.digits);
  const int off = v.kind.set_is_off ? 1 : 0;
  for (size_t p = 0; p < label.size(); ++p) {
    // Moves down one bit per digit: "1" sits on top_bit, "2" on the bit below it.
    if (v.Bit(top_bit - static_cast<int>(p)) == off) label[p] = '_';
  }
  return v.Left(label);
}

// Flags bit_a .. bit_b (1-based) of the bit row; the text keeps the digits'
// own length.
std::string BitRowFlags(const Value& v) {
  std::string label(v.kind.digits);
  // Takes the smaller of bit range and label length, so a longer range cannot write past the
  // label.
  int count = std::min<int>(v.field.bit_b - v.field.bit_a + 1, label.size());
  for (int p = 0; p < count; ++p) {
    // The definition counts row bits from 1 and GetBitMsbFirst from 0, hence the - 1. A set bit
    // blanks its digit.
    if (GetBitMsbFirst(v.image(), v.field.address, v.field.bit_a - 1 + p)) label[p] = '_';
  }
  return label;
}

// ---- Texts ---------------------------------------------------------------

std::string Text(const Value& v) {
  bool in_use = true;
  if (const FixedBit* flag = v.kind.flag) {
    // The flag's address moves with the record: the flag of kind 110 is at 0x306 for record 0 and
    // at 0x30E for record 1.
    in_use = v.BitOf(flag->bit, flag->AddressFor(v.record)) == (v.kind.flag_set_in_use ? 1 : 0);
  }
  // A text not in use shows blanks even if bytes are still stored for it.
  return in_use ? v.Left(v.Bytes()) : v.Row(' ');
}

// ---- Frequencies, tones, offsets and codes ---------------------------------

std::string Frequency(const Value& v) {
  const ResolvedField& f = v.field;
  // Only the transmit side can show the mark, and the comparison comes first: equal frequencies
  // show "   <-" instead of the number.
  if (v.kind.role == Role::kTransmitFrequency &&
      SameFrequency(v.image(), f.address, f.length, f.bit_a)) {
    return v.Left(PadLeft(kFrequencyLinkColumn, kLinkMark));
  }
  return v.Left(ChannelFrequencyText(v.image(), f.address, f.length));
}

std::string Tone(const Value& v) {
  const ResolvedField& f = v.field;
  if (v.kind.role == Role::kTransmitTone && SameTone(v.image(), f.address)) {
    return v.Left(PadLeft(kToneLinkColumn, kLinkMark));
  }
  return v.Left(
      ToneText(v.image(), f.address, f.bit_a, f.bit_b, f.bit_c, v.source.radio_type, v.width));
}

std::string Shown(const Value& v) {
  switch (v.kind.rule) {
    case Rule::kNone:
      return "";
    case Rule::kFrequency:
      return Frequency(v);
    case Rule::kTone:
      return Tone(v);
    case Rule::kOffset:
      // Not padded to the value's width like most rules; the offset text comes with its own
      // length.
      return OffsetText(v.image(), v.field.address, v.field.length);
    case Rule::kCode:
      return v.Left(CodeText(v.image(), v.field.address));
    case Rule::kFiveToneSystem:
      return FiveToneSystem(v);
    case Rule::kDigit:
      return Digit(v);
    case Rule::kText:
    case Rule::kChannelName:
      return Text(v);
    case Rule::kScaledByte:
    case Rule::kMillisecond:
      return ScaledByte(v);
    case Rule::kScaledWord:
      return ScaledWord(v);
    case Rule::kHalvedNibble:
      return HalvedNibble(v);
    case Rule::kCount:
      return Count(v);
    case Rule::kCountOrNone:
      return CountOrNone(v);
    case Rule::kEntryNumber:
      return EntryNumber(v);
    case Rule::kCallType:
      return CallType(v);
    case Rule::kBitList:
      return BitList(v);
    case Rule::kTopBottom:
      return TopBottom(v);
    case Rule::kOnWithCall:
      return OnWithCall(v);
    case Rule::kKeyFunction:
      return KeyFunction(v);
    case Rule::kByteFlagRow:
      return DigitRow(v, 7);
    case Rule::kNibbleFlagRow:
      return DigitRow(v, 3);
    case Rule::kBitRowFlags:
      return BitRowFlags(v);
  }
  return "";
}

}  // namespace

FieldText FormatField(const FieldSource& source, int kind, int record, int width) {
  // On a grid screen the given kind only selects a row, so the rule below must come from
  // field.kind and not from the argument.
  const ResolvedField field = ResolveField(source.table, source.screen_code, kind, record);
  if (field.blocked) return {std::string(std::max(width, 0), '-'), width};
  const FieldKind& rule = KindOf(field.kind);
  // A width fixed by the rule overrides the caller's. The width actually used is returned with the
  // text, so the caller can notice the difference.
  const Value value{source, field, rule, record, rule.width > 0 ? rule.width : width};
  return {Shown(value), value.width};
}

}  // namespace lmr
