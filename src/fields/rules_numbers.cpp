// Numbers: scaled bytes and words, millisecond bytes with their companion,
// counts, entry numbers with flags, call types and the 0-8 nibbles. A typed
// value beyond the range is stored as the limit, and the verdict says so.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "fields/rule_row.h"
#include "fields/typed_number.h"
#include "image/radio_type.h"

namespace lmr {
namespace {

constexpr std::string_view kDigits = "0123456789";
// The single-precision value nearest 40/3, as the companion rule divides.
constexpr double kCompanionStep = 13.333333015441895;
// Upper limit of the companion that ParseMillisecond derives; the lower limit there is 1.
constexpr int kMaxCompanion = 15;
// Three-letter items run together without a separator, so an item added here has to be three
// characters as well.
constexpr std::string_view kCallWithNumbers = "OFFSTNSGL";
constexpr std::string_view kCallPlain = "OFFSGL";

// A number in thousandths laid out as NNN.NNN, right-aligned to the field.
void Thousandths(const FieldAt& at, int milli, std::string& out) {
  char text[32];
  if (milli < 0) {
    const int n = std::snprintf(text, sizeof text, "%3d.%03d", milli / 1000, milli % 1000);
    return at.Right(out, std::string_view(text, static_cast<size_t>(std::max(n, 0))));
  }
  // LayFixed returns the end of what it wrote, so the length is the difference of the two pointers
  // and no terminator is needed.
  at.Right(out, std::string_view(text, static_cast<size_t>(LayFixed(text, milli, 3) - text)));
}

// A whole number and the mark after it (a character or none), right-aligned
// to the field.
void Whole(const FieldAt& at, int n, std::string_view mark, std::string& out) {
  char text[16];
  // to_chars gets 12 of the 16 bytes: the longest int takes 11 with its sign, and room is left for
  // the mark. It writes no terminator, hence the length from end - text below.
  char* end = std::to_chars(text, text + 12, n).ptr;
  // Takes the first character of the mark at most; an empty mark adds nothing, so the number
  // itself ends at the field's right edge.
  end = std::copy(mark.begin(), mark.begin() + std::min<size_t>(mark.size(), 1), end);
  at.Right(out, std::string_view(text, static_cast<size_t>(end - text)));
}

// A stored limit as the field shows it: stored / scale, without trailing
// zeros ("2.55" for 255 at scale 100).
std::string Shown(int64_t stored, int scale) {
  std::string text = std::to_string(stored / scale);
  if (scale > 1 && stored % scale != 0) {
    // Adding the scale puts a 1 before the remainder and so keeps its leading zeros: 205 at scale
    // 100 leaves 5, 105 becomes "05", and the text is "2.05". This relies on the scale being a
    // power of ten.
    std::string fraction = std::to_string(scale + stored % scale).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

bool IsOff(std::string_view text) {
  return ToUpper(Trim(text)) == "OFF";
}

// A value held to low..high, and the note that says so.
struct Held {
  int64_t value;
  std::string note;
};

// Works in stored units; the scale serves only to word the note. An empty note means the value was
// within the range, which Stepped relies on.
Held Limited(int64_t n, int64_t low, int64_t high, int scale) {
  if (n > high) return {high, "the highest is " + Shown(high, scale)};
  if (n < low) return {low, "the lowest is " + Shown(low, scale)};
  return {n, ""};
}

// A reading held to low..high, or rounded to the step; the note says which.
Held Stepped(double scaled, int64_t n, int64_t low, int64_t high, int scale) {
  Held held = Limited(n, low, high, scale);
  // A limit note wins over a step note. The tolerance absorbs binary rounding: 2.55 * 100 comes
  // out a hair under 255 and must not be reported as off the step.
  if (held.note.empty() && std::abs(scaled - static_cast<double>(n)) > 1e-6) {
    held.note = "the step is " + Shown(1, scale) + "; stored as " + Shown(n, scale);
  }
  return held;
}

// The limits are in stored units: 0 to 255 at scale 100 reads "0 to 2.55 in steps of 0.01". At
// scale 1 the step is left out.
std::string Range(int64_t low, int64_t high, int scale) {
  std::string facts = Shown(low, scale) + " to " + Shown(high, scale);
  if (scale > 1) facts += " in steps of " + Shown(1, scale);
  return facts;
}

// OFF is offered only for kinds that have it, so one message serves the scaled, millisecond and
// halved parsers.
Verdict NotANumber(const FieldKind& k, std::string_view example) {
  return Refused(std::string("a number, as ") + std::string(example) + (k.off ? ", or OFF" : ""));
}

// Spaces are ignored, but a sign, a point or a blank text fails, so the count parsers never meet a
// fraction.
bool IsWholeNumber(std::string_view text) {
  const std::string t = ReplaceAll(text, " ", "");
  return !t.empty() && AllCharsIn(t, kDigits);
}

// ---- Scaled bytes and words -------------------------------------------------------

void ScaledByteText(const FieldAt& at, std::string& out) {
  const FieldKind& k = at.kind;
  const int b = at.First();
  // Tested before the range, since 0 may lie below the kind's low and would then be drawn as
  // stars.
  if (k.off && b == 0) return at.Right(out, "OFF");
  // A byte outside the range is shown as stars, not as a number the parser would not accept
  // unchanged.
  if (b < k.low || b > k.high) return at.Row(out, '*');
  Thousandths(at, b * 1000 / k.scale, out);
}

// Turns typed text into the stored number for both ParseScaledByte and ParseMillisecond. The text
// must have passed IsNumberText before.
Held ScaledByteValue(const FieldKind& k, std::string_view text) {
  const double x = ReadNumber(text);
  // Anything above the top becomes high + 1 without being scaled, so a huge number never reaches
  // the integer conversion and Stepped reports the limit. With high 255 at scale 100, typing 3
  // gives 256, which is held to 255 with "the highest is 2.55".
  const int64_t n =
      x > static_cast<double>(k.high) / k.scale ? k.high + 1 : RoundHalfUp(x * k.scale);
  return Stepped(x * k.scale, n, k.low, k.high, k.scale);
}

Verdict ParseScaledByte(const FieldAt& at, std::string_view text) {
  const FieldKind& k = at.kind;
  CloneImage work = at.image();
  if (k.off && IsOff(text)) {
    // With a low of zero or less, OFF is stored as 0, the byte that ScaledByteText shows as OFF.
    WriteByte(work, at.field.address, std::max(k.low, 0));
    return Stored(work);
  }
  if (!IsNumberText(text)) return NotANumber(k, "1.5");
  const Held n = ScaledByteValue(k, text);
  WriteByte(work, at.field.address,
            static_cast<int>(k.off ? std::max<int64_t>(k.low, n.value) : n.value));
  return Stored(work, n.note);
}

std::string ScaledByteFacts(const FieldKind& k, const ResolvedField&, char) {
  return Range(k.low, k.high, k.scale) + (k.off ? ", or OFF" : "");
}

void ScaledWordText(const FieldAt& at, std::string& out) {
  const FieldKind& k = at.kind;
  const std::string hex = BytesToHex(at.View());
  if (k.off && hex == "0000") return at.Right(out, "OFF");
  const int value = HexValue(hex);
  // The word holds a whole number times the scale, so a remainder means it has no whole value to
  // show. The low limit is not tested here. Note that high counts whole numbers, unlike in the
  // byte rule, where it is a stored value.
  if (value < 0 || value > k.scale * k.high || value % k.scale != 0) return at.Row(out, '*');
  Thousandths(at, value * 1000 / k.scale, out);
}

// The lowest whole number a word holds.
int64_t WordLow(const FieldKind& k) {
  // For words, low is in stored units while high is in whole numbers, so low is divided and
  // rounded up: low 25 at scale 10 gives 3, as 2 would be stored as 20, under the limit.
  return (k.low + k.scale - 1) / k.scale;
}

Verdict ParseScaledWord(const FieldAt& at, std::string_view text) {
  const FieldKind& k = at.kind;
  // Stays 0 when OFF is typed, which writes the word 0000 that ScaledWordText shows as OFF.
  int n = 0;
  std::string note;
  if (!(k.off && IsOff(text))) {
    if (!IsNumberText(text)) return NotANumber(k, "12");
    const double x = ReadNumber(text);
    // Rounds to whole numbers at scale 1; the word's scale comes in on the next line. With high
    // 60, typing 12.4 gives 12 and a step note, while 60.2 becomes 61 and is held to 60 with a
    // limit note.
    const Held whole = Stepped(x, x <= k.high ? RoundHalfUp(x) : k.high + 1, WordLow(k), k.high, 1);
    n = std::max(static_cast<int>(k.scale * whole.value), k.low);
    note = whole.note;
  }
  CloneImage work = at.image();
  // High byte first, the order in which ScaledWordText reads the word: 300 is 0x012C and is
  // written as 01 2C.
  WriteBytes(work, at.field.address,
             std::string{static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)});
  return Stored(work, note);
}

std::string ScaledWordFacts(const FieldKind& k, const ResolvedField&, char) {
  return Range(WordLow(k), k.high, 1) + (k.off ? ", or OFF" : "");
}

// Writes two bytes from one typed value: the field's own and a companion kCompanionDistance before
// it. Nothing is written when the text is refused.
Verdict ParseMillisecond(const FieldAt& at, std::string_view text) {
  if (!IsNumberText(text)) return NotANumber(at.kind, "0.04");
  const Held n = ScaledByteValue(at.kind, text);
  CloneImage work = at.image();
  WriteByte(work, at.field.address, static_cast<int>(n.value));
  // The companion is the stored value divided by the step, rounded up and held to 1..15: 30 gives
  // 2.25 and so 3, 0 is raised to 1, and 255 gives over 19 and is cut to 15. With this step 40
  // divides to just above 3, so putting an exact 40/3 here could change the result.
  const int64_t m = std::clamp<int64_t>(RoundUpward(n.value / kCompanionStep), 1, kMaxCompanion);
  WriteByte(work, at.field.address - kCompanionDistance, static_cast<int>(m));
  return Stored(work, n.note);
}

// Covers the companion too, since ParseMillisecond writes it along with the value.
void CoverMillisecond(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address - kCompanionDistance, 1);
  CoverBytes(bits, f.address, 1);
}

// ---- Halved nibbles -------------------------------------------------------------

void HalvedText(const FieldAt& at, std::string& out) {
  const int nibble = at.Nibble();
  // Undoes the 2n - 1 that ParseHalved stores: 9 shows as 5 and 15 as 8. Even nibbles, which the
  // parser writes only as 0, fall on a half and go to the even neighbour: 2 shows as 2, and so
  // does 4.
  const int shown = nibble == 0 ? 0 : static_cast<int>(RoundHalfEven((nibble + 1) / 2.0));
  Thousandths(at, shown * 1000, out);
}

Verdict ParseHalved(const FieldAt& at, std::string_view text) {
  const FieldKind& k = at.kind;
  if (!IsNumberText(text)) return NotANumber(k, "5");
  const double x = ReadNumber(text);
  const Held n = Stepped(x, x <= k.high ? RoundHalfUp(x) : k.high + 1, k.low, k.high, 1);
  // 5 is stored as 9 and 8 as 15, the most a nibble holds, so the kind's high must not exceed 8.
  // For 0 the formula gives -1, which is raised to 0.
  const int nibble = std::max(2 * static_cast<int>(n.value) - 1, 0);
  CloneImage work = at.image();
  const int old = ReadByte(work, at.field.address);
  // Two fields can share this byte, so the other nibble is put back from the old value.
  WriteByte(work, at.field.address,
            k.high_nibble ? (nibble << 4) | (old & 0x0F) : (old & 0xF0) | nibble);
  return Stored(work, n.note);
}

void CoverNibble(const ResolvedField& f, const FieldKind& k, int, BitList& bits) {
  CoverRange(bits, f.address, k.high_nibble ? 4 : 0, k.high_nibble ? 7 : 3);
}

std::string WholeRange(const FieldKind& k, const ResolvedField&, char) {
  return Range(k.low, k.high, 1);
}

// ---- Counts and entry numbers -------------------------------------------------------

Held CountOf(const FieldKind& k, std::string_view text) {
  // Callers pass digits only, so the value is held to the range and no step note is needed.
  return Limited(RoundEven(ReadNumber(text)), k.low, k.high, 1);
}

void CountText(const FieldAt& at, std::string& out) {
  // Counts are stored from zero: byte 0 shows as 1. ParseCount takes the 1 off again, so the two
  // must change together.
  const int n = at.First() + 1;
  if (n > at.kind.high) return at.Row(out, '*');
  Whole(at, n, "", out);
}

Verdict ParseCount(const FieldAt& at, std::string_view text) {
  if (!IsWholeNumber(text)) return Refused("a whole number, as 5");
  const Held n = CountOf(at.kind, text);
  CloneImage work = at.image();
  WriteByte(work, at.field.address, static_cast<int>(n.value) - 1);
  return Stored(work, n.note);
}

void CountOrNoneText(const FieldAt& at, std::string& out) {
  // None is a bit at a fixed address outside the field. It is tested first because the count byte
  // still holds its last number while the bit is set.
  if (at.BitOf(kNoPriorityChannel.bit, kNoPriorityChannel.address)) return at.Right(out, "__");
  CountText(at, out);
}

Verdict ParseCountOrNone(const FieldAt& at, std::string_view text) {
  const std::string t = ReplaceAll(text, " ", "");
  CloneImage work = at.image();
  // Digits mixed with at least one underscore also mean none, so "_5" and "5_" are taken like
  // "__".
  if (!t.empty() && AllCharsIn(t, std::string(kDigits) + "_") && t.find('_') != std::string::npos) {
    // Only the bit changes; the count byte keeps its number.
    SetBit(work, kNoPriorityChannel.bit, kNoPriorityChannel.address);
    return Stored(work);
  }
  if (!IsWholeNumber(text)) return Refused("a whole number, as 5, or __ for none");
  const Held n = CountOf(at.kind, text);
  // The bit has to be cleared along with writing the count, or CountOrNoneText would go on showing
  // "__".
  ClearBit(work, kNoPriorityChannel.bit, kNoPriorityChannel.address);
  WriteByte(work, at.field.address, static_cast<int>(n.value) - 1);
  return Stored(work, n.note);
}

void CoverCountOrNone(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, 1);
  CoverBit(bits, kNoPriorityChannel.address, kNoPriorityChannel.bit);
}

std::string CountOrNoneFacts(const FieldKind& k, const ResolvedField& f, char type) {
  return WholeRange(k, f, type) + ", or __ for none";
}

void EntryText(const FieldAt& at, std::string& out) {
  // Bit a overrides the rest of the byte: the number and the mark stay stored but are not shown.
  if (at.Bit(at.field.bit_a)) return at.Right(out, "OFF");
  // The low five bits count from zero, so 0 shows as 1 and 0x1F as 32. Without the mark a space
  // takes its column, which keeps the numbers aligned.
  Whole(at, (at.First() & 0x1F) + 1, at.Bit(at.field.bit_b) ? "*" : " ", out);
}

Verdict ParseEntry(const FieldAt& at, std::string_view given) {
  const ResolvedField& f = at.field;
  CloneImage work = at.image();
  std::string text = ToUpper(Trim(given));
  if (text == "OFF") {
    // OFF sets its bit alone, leaving the number and the mark in the byte.
    SetBit(work, f.bit_a, f.address);
    return Stored(work);
  }
  int star = 0;
  if (!text.empty() && text.back() == '*') {
    text.pop_back();
    star = 1;
  }
  if (!AllCharsIn(ReplaceAll(text, " ", ""), kDigits)) {
    return Refused("an entry number, as 5 (5* with the mark), or OFF");
  }
  const Held n = CountOf(at.kind, text);
  // Keeps bit 5 and clears the other flags: 0x23 with 5 typed becomes 0x20 + 4 = 0x24. The number
  // must stay within 32, or it would run into bit 5.
  WriteByte(work, f.address, (ReadByte(work, f.address) & 0x20) + static_cast<int>(n.value) - 1);
  ClearBit(work, f.bit_a, f.address);
  // Comes after the byte is written, because that write would wipe the mark. Typing a number
  // without the star therefore removes an existing mark.
  WriteBit(work, f.bit_b, f.address, star);
  return Stored(work, n.note);
}

void CoverEntry(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverRange(bits, f.address, 0, 4);  // bit 5 is kept for other data
  CoverBit(bits, f.address, f.bit_a);
  CoverBit(bits, f.address, f.bit_b);
}

std::string EntryFacts(const FieldKind& k, const ResolvedField& f, char type) {
  return WholeRange(k, f, type) + ", * marks it, or OFF";
}

// ---- Call types ---------------------------------------------------------------------

void CallTypeText(const FieldAt& at, std::string& out) {
  const int b = at.First();
  const bool ff = IsGroupFf(at.radio_type());
  if (b == 0) return at.Right(out, "OFF");
  if (b == 0x20) return at.Right(out, "SGL");
  // Station and number codes are read only for group FF radios; on the others the same bytes fall
  // through to the stars.
  if (b == 0x40 && ff) return at.Right(out, "STN");
  if (b >= 0x80 && b <= 0x9F && ff) return Whole(at, (b & 0x1F) + 1, "", out);
  at.Row(out, '*');
}

Verdict ParseCallType(const FieldAt& at, std::string_view given) {
  const bool numbers = IsGroupFf(at.radio_type());
  // All spaces are dropped, so text padded to the field's width still matches the words below.
  const std::string text = ToUpper(ReplaceAll(given, " ", ""));
  CloneImage work = at.image();
  const int a = at.field.address;
  if (text == "OFF") {
    WriteByte(work, a, 0x00);
  } else if (text == "STN" && numbers) {
    WriteByte(work, a, 0x40);
  } else if (text == "SGL") {
    WriteByte(work, a, 0x20);
  } else if (numbers && !text.empty() && AllCharsIn(text, kDigits)) {
    const Held n = CountOf(at.kind, text);
    // Entry 1 is stored as 0x80 and entry 32 as 0x9F, the span CallTypeText reads back. The limits
    // applied by CountOf keep the result inside it.
    WriteByte(work, a, 0x7F + static_cast<int>(n.value));
    return Stored(work, n.note);
  } else {
    return Refused(numbers ? "OFF, STN, SGL or an entry number, as 5" : "OFF or SGL");
  }
  return Stored(work);
}

// The list depends on the radio type in the same way as ParseCallType, so STN is offered only
// where it can be stored.
std::string_view CallTypeItems(const FieldKind&, char radio_type) {
  return IsGroupFf(radio_type) ? kCallWithNumbers : kCallPlain;
}

std::string CallTypeFacts(const FieldKind& k, const ResolvedField& f, char type) {
  return IsGroupFf(type) ? "OFF, STN, SGL or an entry number " + WholeRange(k, f, type)
                         : "OFF or SGL";
}

void CoverByte(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, 1);
}

void CoverField(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, f.length);
}

// Each row ties a rule to its show, parse, cover, item list and facts functions, in that order;
// nullptr stands where a rule has no item list. What a parser writes and what its cover function
// marks should be kept in step.
constexpr RuleRow kRows[] = {
    {Rule::kScaledByte, ScaledByteText, ParseScaledByte, CoverByte, nullptr, ScaledByteFacts},
    {Rule::kScaledWord, ScaledWordText, ParseScaledWord, CoverField, nullptr, ScaledWordFacts},
    {Rule::kMillisecond, ScaledByteText, ParseMillisecond, CoverMillisecond, nullptr,
     ScaledByteFacts},
    {Rule::kHalvedNibble, HalvedText, ParseHalved, CoverNibble, nullptr, WholeRange},
    {Rule::kCount, CountText, ParseCount, CoverField, nullptr, WholeRange},
    {Rule::kCountOrNone, CountOrNoneText, ParseCountOrNone, CoverCountOrNone, nullptr,
     CountOrNoneFacts},
    {Rule::kEntryNumber, EntryText, ParseEntry, CoverEntry, nullptr, EntryFacts},
    {Rule::kCallType, CallTypeText, ParseCallType, CoverField, CallTypeItems, CallTypeFacts},
};

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const RuleRow> NumberRows() {
  return kRows;
}

}  // namespace lmr
