/*
 * Turns a field of the image into the text shown for it. FormatField resolves the screen field,
 * wraps it in a Value together with the source, the record and the caller's width, and calls the
 * rule that the Rules table holds for the resolved kind. A rule reads bytes or bits through Value,
 * makes its text and mostly fits it to the width with Left or Right; a few set the width
 * themselves. Values that a rule cannot show come out as asterisks in many of them.
 */
#include "image/format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "image/conversions.h"
#include "image/frequency.h"
#include "image/radio_type.h"
#include "image/tone.h"

namespace lmr {
namespace {

// What every rule reads: the resolved field and where it sits.
struct Value {
  // The references point at the caller's source and width and at a local of FormatField, so a
  // Value must not outlive that call.
  const FieldSource& source;
  const ResolvedField& field;
  int record;
  int& width;  // in-out: the offset and the flag rows fix their own

  const CloneImage& image() const { return source.image; }
  std::string Bytes() const { return ReadBytes(source.image, field.address, field.length); }
  int First() const { return ByteAt(field.address); }
  int ByteAt(int address) const { return ReadByte(source.image, address); }
  int Bit(int bit) const { return GetBit(source.image, bit, field.address); }
  int BitOf(int bit, int address) const { return GetBit(source.image, bit, address); }
  // A negative width is raised to 0 because it would turn into a huge count when converted to the
  // string's size type.
  std::string Row(char c) const { return std::string(std::max(width, 0), c); }
  // Text that is too long loses its front here and its end in Left, so numbers keep their last
  // digits and words their beginning.
  std::string Right(std::string_view text) const { return PadLeft(width, text); }
  std::string Left(std::string_view text) const { return PadRight(width, text); }
};

// A number in thousandths laid out as NNN.NNN.
std::string Thousandths(int milli) {
  char text[24];
  // 2500 gives "  2.500". The callers pass zero or more; a negative value would put a second minus
  // sign into the fraction.
  std::snprintf(text, sizeof text, "%3d.%03d", milli / 1000, milli % 1000);
  return text;
}

// ---- Numbers -------------------------------------------------------------

std::string ScaledByte(const Value& v, int low, int high, int divisor) {
  // Values outside low..high become asterisks. Multiplying by 1000 before the integer division
  // keeps three decimals: byte 25 with divisor 10 gives 2500, shown as 2.500.
  int b = v.First();
  if (b < low || b > high) return v.Row('*');
  return v.Right(Thousandths(b * 1000 / divisor));
}

// Zero is taken out first, so the full range passed on never shows a 0.000.
std::string ScaledByteOrOff(const Value& v, int divisor) {
  return v.First() == 0 ? v.Right("OFF") : ScaledByte(v, 0, 255, divisor);
}

std::string HalvedNibble(const Value& v, bool high) {
  int nibble = high ? v.First() >> 4 : v.First() & 0x0F;
  // Zero stays 0; other values show half of nibble + 1, with ties going to the even number. Nibble
  // 1 gives 1, nibble 4 gives 2.5 and so 2, nibble 6 gives 3.5 and so 4, and nibble 15 gives 8.
  int shown = nibble == 0 ? 0 : static_cast<int>(RoundHalfEven((nibble + 1) / 2.0));
  return v.Right(Thousandths(shown * 1000));
}

// Stored from 0 and shown from 1: byte 23 reads as 24, and anything above it becomes asterisks.
std::string ChannelNumber(const Value& v) {
  int n = v.First() + 1;
  return n > 24 ? v.Row('*') : v.Right(std::to_string(n));
}

// bit_a hides the number altogether. Otherwise the low five bits give 1 to 32, and the blank
// written in place of the star keeps the digits in the same columns.
std::string NumberedFlag(const Value& v) {
  if (v.Bit(v.field.bit_a)) return v.Right("OFF");
  return v.Right(std::to_string((v.First() & 0x1F) + 1) + (v.Bit(v.field.bit_b) ? "*" : " "));
}

// The STN and numbered codes count only for radio types that IsGroupFf accepts; for others they
// fall through to asterisks. There 0x85 shows (0x85 & 0x1F) + 1 = 6.
std::string CallType(const Value& v) {
  int b = v.First();
  bool ff = IsGroupFf(v.source.radio_type);
  if (b == 0) return v.Right("OFF");
  if (b == 0x20) return v.Right("SGL");
  if (b == 0x40 && ff) return v.Right("STN");
  if (b >= 0x80 && b <= 0x9F && ff) return v.Right(std::to_string((b & 0x1F) + 1));
  return v.Row('*');
}

// Only whole multiples of 100 up to 100 * limit are shown: 0x012C is 300 and reads 3.000, while
// 0x00FA is 250 and gives asterisks. A two-byte field yields four digits, which HexValue reads as
// signed, so 0x8000 and above turn negative and are rejected as well.
std::string WholeHundredths(const Value& v, int limit, bool off_when_zero) {
  std::string hex = BytesToHex(v.Bytes());
  if (off_when_zero && hex == "0000") return v.Right("OFF");
  int value = HexValue(hex);
  if (value < 0 || value > 100 * limit || value % 100 != 0) return v.Row('*');
  return v.Right(Thousandths(value * 10));
}

// ---- Choices coded in bits -----------------------------------------------

enum class Index { kA, kNotA, kAB, kABC };

// The items stand in list without separators, each blank-padded to item_width, and index says how
// the field's bits form the item number. A name of the wrong length would shift every item after
// it.
struct Choice {
  std::string_view list;
  int item_width;
  Index index;
};

// The bits weigh 1, 2 and 4 for bit_a, bit_b and bit_c, and kNotA swaps the two items of a one-bit
// choice. Item counts from 1, hence the n + 1.
std::string ChoiceText(const Value& v, const Choice& choice) {
  const ResolvedField& f = v.field;
  int n = 0;
  switch (choice.index) {
    case Index::kA:
      n = v.Bit(f.bit_a);
      break;
    case Index::kNotA:
      n = 1 - v.Bit(f.bit_a);
      break;
    case Index::kAB:
      n = v.Bit(f.bit_a) + 2 * v.Bit(f.bit_b);
      break;
    case Index::kABC:
      n = v.Bit(f.bit_a) + 2 * v.Bit(f.bit_b) + 4 * v.Bit(f.bit_c);
      break;
  }
  return v.Left(Item(choice.list, n + 1, choice.item_width));
}

// Combines the inverted bit_a of this byte with the same bit of the byte before. Set here and
// clear before gives OFF, clear in both gives BTM, clear here and set before gives Top, and set in
// both gives asterisks.
std::string TopBottom(const Value& v) {  // kind 90
  int n = (1 - v.Bit(v.field.bit_a)) + 2 * v.BitOf(v.field.bit_a, v.field.address - 1);
  return v.Left(Item("OFFBTM***Top", n + 1, 3));
}

// bit_b is read from the byte before and counts 2 when clear. With bit_a set and bit_b clear, n is
// 1 + 2 = 3, the fourth item, which is the only one that differs between the two lists.
std::string OnWithCall(const Value& v) {  // kind 96
  std::string_view list = IsGroupFf(v.source.radio_type) ? "OFF     ON      ********ON & #32"
                                                         : "OFF     ON      ****************";
  int n = v.Bit(v.field.bit_a) + 2 * (1 - v.BitOf(v.field.bit_b, v.field.address - 1));
  return v.Left(Item(list, n + 1, 8));
}

// ToUpper folds letters, so one label serves both cases, but '@' and '`' are not letters and each
// need their own label. A radio type without a label leaves the list empty, and the field shows
// blanks.
std::string SquelchMode(const Value& v) {  // kind 82
  std::string_view list;
  switch (ToUpper(std::string_view(&v.source.radio_type, 1))[0]) {
    case '@':
    case '`':
    case 'J':
      list = "Cont  Single";
      break;
    case 'N':
      list = "CTCSS ******";
      break;
    case 'F':
      list = "CTCSS 5-Tone";
      break;
    case 'L':
      list = "CTCSS 2-Tone";
      break;
  }
  return v.Left(Item(list, v.Bit(v.field.bit_a) + 1, 6));
}

// ---- Key functions, 5-tone systems, digits -------------------------------

const std::string& KeyFunctions(char radio_type) {
  // Built on the first call and kept for the life of the program, so the returned references stay
  // valid. Each name is padded to 13 characters, the item width that KeyFunction cuts by.
  static const std::array<std::string, 3> lists = [] {
    auto join = [](std::initializer_list<std::string_view> items) {
      std::string list;
      for (std::string_view item : items) list += PadRight(13, item);
      return list;
    };
    constexpr std::string_view none = "*************";
    std::string common = join({"Null", "CH Up", "CH Down", "Priority CH", "Talk Around", "Low",
                               "Lock", "Scan", none, "Scan Select", none, "Beep"});
    // Twelve common names plus four more make sixteen, one for each value of a nibble, so the
    // lookup cannot run past the list.
    return std::array<std::string, 3>{common + join({"Call", none, none, none}),
                                      common + join({"Call", "Emergency(S)", "Emergency(R)", none}),
                                      common + join({none, none, none, none})};
  }();
  if (IsGroupF(radio_type)) return lists[0];
  return IsGroupSmallF(radio_type) ? lists[1] : lists[2];
}

// The high half comes from the field's first byte and the low half from its last, which are the
// same byte when the length is 1. A field without bytes keeps n at 0 and shows "Null".
std::string KeyFunction(const Value& v, bool high) {
  std::string bytes = v.Bytes();
  int n = 0;
  if (!bytes.empty()) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise shift to a
    // negative number.
    n = high ? static_cast<uint8_t>(bytes.front()) >> 4 : bytes.back() & 0x0F;
  }
  return v.Left(Item(KeyFunctions(v.source.radio_type), n + 1, 13));
}

// The high nibble picks one of six names of five characters; values 6 to 15 lie past the list and
// show blanks. The lists differ only in their last two names, so nibble 4 is EEA2 or DAPL.
std::string FiveToneSystem(const Value& v) {  // kind 91
  std::string_view list = IsGroupSmallF(v.source.radio_type) ? "CCIR ZVEI1DZVEIEEA  EEA2 ZVEI2"
                                                             : "CCIR ZVEI1DZVEIEEA  DAPL EIA  ";
  return v.Left(Item(list, (v.First() >> 4) + 1, 5));
}

std::string SingleDigit(const Value& v, bool high, std::string_view alphabet) {
  // The nibble is the position in the alphabet, so the alphabet needs sixteen characters; the
  // callers' alphabets differ in what stands for 15.
  int nibble = high ? v.First() >> 4 : v.First() & 0x0F;
  return v.Left(Item(alphabet, nibble + 1, 1));
}

// The label with "_" for every digit whose flag bit (top_bit down) equals
// blank_when.
std::string DigitRow(const Value& v, std::string label, int top_bit, int blank_when) {
  for (size_t p = 0; p < label.size(); ++p) {
    // With "1234567" and top_bit 7, digit 1 follows bit 7 and digit 7 follows bit 1, leaving bit 0
    // unread.
    if (v.Bit(top_bit - static_cast<int>(p)) == blank_when) label[p] = '_';
  }
  return v.Left(label);
}

// Kinds 131-133: flags bit_a .. bit_b (1-based) of the bit row; the text
// keeps the label's own length.
std::string FlagRow(const Value& v, std::string label) {
  // The label's length also bounds the count, so a wider bit range in the table cannot write past
  // the label.
  int count = std::min<int>(v.field.bit_b - v.field.bit_a + 1, label.size());
  for (int p = 0; p < count; ++p) {
    if (GetBitMsbFirst(v.image(), v.field.address, v.field.bit_a - 1 + p)) label[p] = '_';
  }
  // Tells the caller the real length, as this text is returned without padding.
  v.width = static_cast<int>(label.size());
  return label;
}

// ---- Texts ---------------------------------------------------------------

std::string Text(const Value& v, bool in_use) {
  // The image bytes are read only when the field is in use.
  return in_use ? v.Left(v.Bytes()) : v.Row(' ');
}

// ---- Frequencies, tones, offsets and codes ---------------------------------

std::string Frequency(const Value& v) {
  return v.Left(ChannelFrequencyText(v.image(), v.field.address, v.field.length));
}

std::string TransmitFrequency(const Value& v) {
  // When both frequencies match, an arrow stands in for the text; otherwise it is laid out just as
  // Frequency does.
  if (SameFrequency(v.image(), v.field.address, v.field.length, v.field.bit_a)) {
    return v.Left("   <-");
  }
  return Frequency(v);
}

std::string Tone(const Value& v) {
  const ResolvedField& f = v.field;
  return v.Left(
      ToneText(v.image(), f.address, f.bit_a, f.bit_b, f.bit_c, v.source.radio_type, v.width));
}

std::string TransmitTone(const Value& v) {
  return SameTone(v.image(), v.field.address) ? v.Left(" <-") : Tone(v);
}

std::string Offset(const Value& v) {
  // Overrides the width passed in, and the text is returned without being fitted to it.
  v.width = 10;
  return OffsetText(v.image(), v.field.address, v.field.length);
}

// ---- The rule of every kind --------------------------------------------

using Rule = std::string (*)(const Value&);

// Slot numbers are kinds, so slot 0 stays unused, and kinds without a rule keep the null pointer
// that FormatField tests for. Rule is a plain function pointer, so its lambdas must capture
// nothing; limits and labels are therefore written inside them. Setting a kind twice would
// silently keep the later rule.
const std::array<Rule, kFieldKinds + 1>& Rules() {
  static const auto rules = [] {
    std::array<Rule, kFieldKinds + 1> r{};
    auto set = [&r](std::initializer_list<int> kinds, Rule rule) {
      for (int kind : kinds) r[kind] = rule;
    };
    // Scaled byte: low, high, divisor.
    set({4, 5}, [](const Value& v) { return ScaledByte(v, 0, 255, 1000); });
    set({6, 7, 52}, [](const Value& v) { return ScaledByte(v, 0, 255, 100); });
    set({9, 10, 47, 48, 49, 50, 51}, [](const Value& v) { return ScaledByte(v, 1, 255, 100); });
    set({53, 54, 55, 56, 57}, [](const Value& v) { return ScaledByte(v, 0, 255, 10); });
    set({68}, [](const Value& v) { return ScaledByte(v, 10, 150, 10); });
    set({60, 69}, [](const Value& v) { return ScaledByte(v, 0, 255, 1); });
    set({161, 162, 163, 164, 165, 166, 167, 168},
        [](const Value& v) { return ScaledByte(v, 1, 255, 1000); });
    // Scaled byte with OFF.
    set({8}, [](const Value& v) { return ScaledByteOrOff(v, 100); });
    set({58, 59}, [](const Value& v) { return ScaledByteOrOff(v, 1); });
    // Halved nibble.
    set({169}, [](const Value& v) { return HalvedNibble(v, true); });
    set({170}, [](const Value& v) { return HalvedNibble(v, false); });
    // Channel numbers, numbered flags, call type.
    set({36}, ChannelNumber);
    set({70}, [](const Value& v) { return v.BitOf(4, 0x01C) ? v.Right("__") : ChannelNumber(v); });
    set({87, 88, 89}, NumberedFlag);
    set({103}, CallType);
    // Whole hundredths: limit, OFF for 0.
    set({61}, [](const Value& v) { return WholeHundredths(v, 300, false); });
    set({62, 63}, [](const Value& v) { return WholeHundredths(v, 255, true); });
    // Choices coded in bits.
    set({40, 41, 42, 43, 44, 46, 67, 75, 76, 77, 84, 85, 86, 98, 108, 109, 122, 123, 125, 126, 134},
        [](const Value& v) {
          return ChoiceText(v, {"OFFON ", 3, Index::kA});
        });
    set({11, 12}, [](const Value& v) { return ChoiceText(v, {"+(Plus) -(Minus)", 8, Index::kA}); });
    set({38, 39}, [](const Value& v) { return ChoiceText(v, {"Normal Inverse", 7, Index::kA}); });
    set({79}, [](const Value& v) { return ChoiceText(v, {"HighLow ", 4, Index::kA}); });
    set({111}, [](const Value& v) { return ChoiceText(v, {"______Cancel", 6, Index::kA}); });
    set({80, 81}, [](const Value& v) {
      // The index is inverted: a set bit shows Inhibit and a clear one Enable.
      return ChoiceText(v, {"InhibitEnable ", 7, Index::kNotA});
    });
    set({97}, [](const Value& v) { return ChoiceText(v, {"Timer ATimer B", 7, Index::kNotA}); });
    set({78}, [](const Value& v) { return ChoiceText(v, {"OFF BusyRpt ****", 4, Index::kAB}); });
    set({94, 95}, [](const Value& v) {
      return ChoiceText(v, {"OFF    Log IN Log OFFBoth   ", 7, Index::kAB});
    });
    set({137}, [](const Value& v) {
      // bit_b alone has no mode and shows asterisks; Mode 3 needs both bits.
      return ChoiceText(v, {"Mode 1Mode 2******Mode 3", 6, Index::kAB});
    });
    set({83, 104}, [](const Value& v) {
      return ChoiceText(v, {"_________InaudibleAudible  *********", 9, Index::kAB});
    });
    set({105}, [](const Value& v) {
      return ChoiceText(v, {"______CancelStart ******", 6, Index::kAB});
    });
    set({107}, [](const Value& v) {
      // bit_c adds 4 and so selects the (RPT) half of the list: bit_a with bit_c gives n = 5, the
      // sixth item, "Pi  (RPT)".
      return ChoiceText(
          v, {"OFF      Pi       PiPi     PiRo     *********Pi  (RPT)PiPi(RPT)PiRo(RPT)", 9,
              Index::kABC});
    });
    set({90}, TopBottom);
    set({96}, OnWithCall);
    set({82}, SquelchMode);
    // Key functions, 5-tone system, single digits.
    set({21, 23, 25, 27, 29}, [](const Value& v) { return KeyFunction(v, true); });
    set({22, 24, 26, 28, 30}, [](const Value& v) { return KeyFunction(v, false); });
    set({91}, FiveToneSystem);
    set({31}, [](const Value& v) { return SingleDigit(v, true, "0123456789ABCDE*"); });
    set({32}, [](const Value& v) { return SingleDigit(v, false, "0123456789ABCDE*"); });
    set({33}, [](const Value& v) { return SingleDigit(v, true, "0123456789ABCDEF"); });
    // Digit rows: label, top bit, flag value that blanks a digit.
    set({34, 35}, [](const Value& v) { return DigitRow(v, "1234567", 7, 1); });
    set({102}, [](const Value& v) { return DigitRow(v, "1234567", 7, 0); });
    set({92}, [](const Value& v) { return DigitRow(v, "1234", 3, 1); });
    set({131}, [](const Value& v) { return FlagRow(v, "123456789"); });
    set({132}, [](const Value& v) { return FlagRow(v, "0123456789"); });
    set({133}, [](const Value& v) { return FlagRow(v, "01234"); });
    // Texts and their in-use flags.
    set({65, 93}, [](const Value& v) { return Text(v, true); });
    set({64}, [](const Value& v) { return Text(v, v.BitOf(6, 0x01D)); });
    set({136}, [](const Value& v) { return Text(v, !v.BitOf(6, 0x053 + 4 * v.record)); });
    set({110}, [](const Value& v) { return Text(v, v.BitOf(3, 0x306 + 8 * v.record)); });
    // Frequencies, tones, offset and codes.
    set({71}, Frequency);
    set({73}, TransmitFrequency);
    set({72}, Tone);
    set({74}, TransmitTone);
    set({2}, Offset);
    set({101, 121, 124},
        [](const Value& v) { return v.Left(CodeText(v.image(), v.field.address)); });
    return r;
  }();
  return rules;
}

}  // namespace

// The caller must read width after the call, since the rules for kinds 2 and 131-133 replace it. A
// blocked field gives dashes over the full width, while a kind outside the table or without a rule
// gives an empty string, not blanks.
std::string FormatField(const FieldSource& source, int kind, int record, int& width) {
  ResolvedField field = ResolveField(source.table, source.screen_code, kind, record);
  Value value{source, field, record, width};
  if (field.blocked) return value.Row('-');
  if (field.kind < 1 || field.kind > kFieldKinds) return "";
  // The lookup uses the resolved kind and not the argument, because the grid screens replace it.
  // The range check above must come first, as the array access itself checks nothing.
  Rule rule = Rules()[field.kind];
  return rule ? rule(value) : "";
}

}  // namespace lmr
