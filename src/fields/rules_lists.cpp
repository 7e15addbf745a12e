// Lists: items stored as bit codes, the two-byte lists, the programmable key
// functions, the 5-tone system, single digits, and the rows of flags shown
// as digits ("1_3_567": a digit is on, "_" is off).
#include "fields/rule_row.h"
#include "image/radio_type.h"
#include "image/tone.h"

namespace lmr {
namespace {

// Cells of 13 characters, one for each nibble value 0 to 15. Stars hold the place of unused codes;
// dropping a cell would shift every later code. Scan Select, for example, is code 9 because it
// starts at character 117.
constexpr std::string_view kKeysTypeF =
    "Null         CH Up        CH Down      Priority CH  Talk Around  Low          Lock         "
    "Scan         *************Scan Select  *************Beep         Call         "
    "***************************************";
constexpr std::string_view kKeysTypeSmallF =
    "Null         CH Up        CH Down      Priority CH  Talk Around  Low          Lock         "
    "Scan         *************Scan Select  *************Beep         Call         "
    "Emergency(S) Emergency(R) *************";
constexpr std::string_view kKeysOther =
    "Null         CH Up        CH Down      Priority CH  Talk Around  Low          Lock         "
    "Scan         *************Scan Select  *************Beep         "
    "****************************************************";

// Six cells of 5 characters, so codes 6 to 15 have no item: they show as blanks and cannot be
// entered.
constexpr std::string_view kSystemsSmallF = "CCIR ZVEI1DZVEIEEA  EEA2 ZVEI2";
constexpr std::string_view kSystemsOther = "CCIR ZVEI1DZVEIEEA  DAPL EIA  ";

// Four cells of 8 characters for a two-bit code; the lists differ in code 3 alone.
constexpr std::string_view kCallOnWithCall = "OFF     ON      ********ON & #32";
constexpr std::string_view kCallOnOnly = "OFF     ON      ****************";

// The items a value may name: the list's items without the placeholders
// ("****") of codes the list does not use.
std::vector<std::string> Offered(std::string_view list, int width) {
  // Placeholders stay in the result, so that an item's index is its code; the callers skip them. A
  // width of 0 gives no items, and a tail shorter than one cell is left out.
  std::vector<std::string> items;
  for (size_t at = 0; width > 0 && at + width <= list.size(); at += width) {
    items.push_back(Trim(list.substr(at, width)));
  }
  return items;
}

// Items arrive trimmed, so a cell of blanks is empty here and counts as unused too.
bool IsPlaceholder(const std::string& item) {
  return item.empty() || item.find_first_not_of('*') == std::string::npos;
}

// The code (0-based position) of the item text names, case and blanks
// around it aside; -1 when it names none.
int ItemCode(std::string_view list, int width, std::string_view text) {
  const std::string wanted = ToUpper(Trim(text));
  const std::vector<std::string> items = Offered(list, width);
  for (size_t code = 0; code < items.size(); ++code) {
    // The placeholder test keeps a typed "****" from matching an unused code, while the loop still
    // counts its position. With kKeysOther at width 13, "scan select" gives 9.
    if (!IsPlaceholder(items[code]) && ToUpper(items[code]) == wanted) {
      return static_cast<int>(code);
    }
  }
  return -1;
}

std::string ItemsText(std::string_view list, int width) {
  std::string text;
  for (const std::string& item : Offered(list, width)) {
    if (!IsPlaceholder(item)) text += (text.empty() ? "" : ", ") + item;
  }
  return text;
}

// Counts what can be chosen, not the codes: kKeysOther has 16 cells, 6 of them stars, so the
// answer is 10.
int ItemCount(std::string_view list, int width) {
  int n = 0;
  for (const std::string& item : Offered(list, width)) n += IsPlaceholder(item) ? 0 : 1;
  return n;
}

// The code of the item, or the refusal that lists them.
struct Choice {
  // Either code is 0 or more and refusal is unused, or code is -1 and refusal is the verdict to
  // return.
  int code;
  Verdict refusal;
};

Choice Choose(const FieldAt& at, std::string_view text) {
  const std::string_view list = at.List();
  const int code = ItemCode(list, at.kind.item_width, text);
  if (code >= 0) return {code, {}};
  return {code, Refused("not an item of the list: " + ItemsText(list, at.kind.item_width))};
}

std::string ListFacts(const FieldKind& k, const ResolvedField&, char radio_type) {
  return "one of " + std::to_string(ItemCount(ItemList(k, radio_type), k.item_width)) + " items";
}

// ---- Bit-coded lists ------------------------------------------------------------

void ItemShown(const FieldAt& at, int code, std::string& out) {
  // Codes start at 0 but ItemView counts items from 1, hence the + 1.
  at.Left(out, ItemView(at.List(), code + 1, at.kind.item_width));
}

// Builds the code with bit_a worth 1, bit_b worth 2 and bit_c worth 4, using only the first bits
// of the three that the kind asks for. With two inverted bits at positions 0 and 1, the byte 0x01
// gives 0 + 2, code 2.
void BitListText(const FieldAt& at, std::string& out) {
  const ResolvedField& f = at.field;
  const int bits[] = {f.bit_a, f.bit_b, f.bit_c};
  const int byte = at.First();
  const int flip = at.kind.inverted ? 1 : 0;
  int n = 0;
  for (int i = 0; i < at.kind.bits; ++i) {
    // A position outside 0 to 7 reads as 0 and is still flipped, so it adds its weight in an
    // inverted kind.
    const int bit = bits[i] >= 0 && bits[i] <= 7 ? (byte >> bits[i]) & 1 : 0;
    n |= (bit ^ flip) << i;
  }
  ItemShown(at, n, out);
}

Verdict ParseBitList(const FieldAt& at, std::string_view text) {
  const Choice c = Choose(at, text);
  if (c.code < 0) return c.refusal;
  CloneImage work = at.image();
  const auto write = at.kind.inverted ? WriteBitInverted : WriteBit;
  const ResolvedField& f = at.field;
  // Code 5 is split into 1, 0 and 1 for c, b and a. All three are written whatever number of bits
  // the kind uses; if positions coincide the last write stands, so bit_a goes last.
  write(work, f.bit_c, f.address, c.code / 4);
  write(work, f.bit_b, f.address, (c.code / 2) % 2);
  write(work, f.bit_a, f.address, c.code % 2);
  return Stored(work);
}

// Lists all three bits because ParseBitList writes all three, even for a kind that shows fewer.
void CoverBitList(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  for (int b : {f.bit_a, f.bit_b, f.bit_c}) CoverBit(bits, f.address, b);
}

std::string_view BitListItems(const FieldKind& k, char radio_type) {
  // The kind's own list comes first; only a kind without one depends on the radio type. Each list
  // below is two cells of 6 characters, and an unknown type gets no items, so every text is
  // refused for it.
  if (!k.items.empty()) return k.items;
  switch (radio_type) {  // the squelch mode
    case '@':
    case '`':
    case 'J':
    case 'j':
      return "Cont  Single";
    case 'N':
    case 'n':
      return "CTCSS ******";
    case 'F':
    case 'f':
      return "CTCSS 5-Tone";
    case 'L':
    case 'l':
      return "CTCSS 2-Tone";
    default:
      return "";
  }
}

void TopBottomText(const FieldAt& at, std::string& out) {
  const int a = at.field.address;
  // The bit in the field's byte counts 1 when clear, and the one in the byte before counts 2 when
  // set. Bytes 00 and, before it, 01 give 1 + 2, code 3, which the tests show as Top; a field bit
  // set with the other clear gives 0, OFF.
  ItemShown(at, (1 - at.Bit(at.field.bit_a)) + 2 * at.BitOf(at.field.bit_a, a - 1), out);
}

Verdict ParseTopBottom(const FieldAt& at, std::string_view text) {
  const Choice c = Choose(at, text);
  if (c.code < 0) return c.refusal;
  CloneImage work = at.image();
  WriteBit(work, kBurstBit, at.field.address - 1, c.code / 2);
  WriteBitInverted(work, kBurstBit, at.field.address, c.code % 2);
  return Stored(work);
}

void CoverTopBottom(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBit(bits, f.address - 1, kBurstBit);
  CoverBit(bits, f.address, kBurstBit);
}

void OnWithCallText(const FieldAt& at, std::string& out) {
  const ResolvedField& f = at.field;
  // Here the senses are swapped: bit_a counts 1 when set, and bit_b of the byte before counts 2
  // when clear. With both bytes 00 the code is therefore 2, not 0.
  ItemShown(at, at.Bit(f.bit_a) + 2 * (1 - at.BitOf(f.bit_b, f.address - 1)), out);
}

Verdict ParseOnWithCall(const FieldAt& at, std::string_view text) {
  const Choice c = Choose(at, text);
  if (c.code < 0) return c.refusal;
  CloneImage work = at.image();
  // The inverse of OnWithCallText: the half worth 2 goes inverted into the byte before, the half
  // worth 1 as it is into the field's byte.
  WriteBitInverted(work, at.field.bit_b, at.field.address - 1, c.code / 2);
  WriteBit(work, at.field.bit_a, at.field.address, c.code % 2);
  return Stored(work);
}

void CoverOnWithCall(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBit(bits, f.address - 1, f.bit_b);
  CoverBit(bits, f.address, f.bit_a);
}

std::string_view OnWithCallItems(const FieldKind&, char radio_type) {
  return IsGroupFf(radio_type) ? kCallOnWithCall : kCallOnOnly;
}

// ---- Nibbles: key functions, the 5-tone system, digits ---------------------------

void CoverNibble(const ResolvedField& f, const FieldKind& k, int, BitList& bits) {
  CoverRange(bits, f.address, k.high_nibble ? 4 : 0, k.high_nibble ? 7 : 3);
}

// Changes one half of the byte and keeps the other, which may belong to another field. Storing 9
// over 0xB3 gives 0x93 in the high half or 0xB9 in the low one. The value must be 0 to 15, since
// it is not masked.
CloneImage WithNibble(const FieldAt& at, int value) {
  CloneImage work = at.image();
  const int old = ReadByte(work, at.field.address);
  WriteByte(work, at.field.address,
            at.kind.high_nibble ? (value << 4) | (old & 0x0F) : (old & 0xF0) | value);
  return work;
}

void KeyFunctionText(const FieldAt& at, std::string& out) {
  const std::string_view bytes = at.View();
  int n = 0;
  if (!bytes.empty()) {
    // The high nibble comes from the first byte and the low one from the last, so the two bytes
    // 00B9 give code 9. The cast matters where char is signed: 0xB3 would otherwise shift to a
    // negative number. An empty view leaves code 0.
    n = at.kind.high_nibble ? static_cast<uint8_t>(bytes.front()) >> 4 : bytes.back() & 0x0F;
  }
  ItemShown(at, n, out);
}

// Serves both the key functions and the 5-tone system; they differ only in the list that Choose
// reads through the row.
Verdict ParseNibbleItem(const FieldAt& at, std::string_view text) {
  const Choice c = Choose(at, text);
  return c.code < 0 ? c.refusal : Stored(WithNibble(at, c.code));
}

std::string_view KeyItems(const FieldKind&, char radio_type) {
  if (IsGroupF(radio_type)) return kKeysTypeF;
  return IsGroupSmallF(radio_type) ? kKeysTypeSmallF : kKeysOther;
}

void SystemText(const FieldAt& at, std::string& out) {
  ItemShown(at, at.Nibble(), out);
}

std::string_view SystemItems(const FieldKind&, char radio_type) {
  return IsGroupSmallF(radio_type) ? kSystemsSmallF : kSystemsOther;
}

// A nibble past the kind's digits shows as "*".
void DigitText(const FieldAt& at, std::string& out) {
  const size_t nibble = static_cast<size_t>(at.Nibble());
  const char digit = nibble < at.kind.digits.size() ? at.kind.digits[nibble] : '*';
  // The view points at a local, which is fine because Left copies the character into out before
  // returning.
  at.Left(out, std::string_view(&digit, 1));
}

Verdict ParseDigit(const FieldAt& at, std::string_view text) {
  const std::string digit = ToUpper(Trim(text));
  CloneImage work = at.image();
  // The order matters: the size test guards digit[0], and SetDigit changes the copy only once the
  // digit is known to be among the kind's. If SetDigit fails, the copy is dropped.
  if (digit.size() != 1 || at.kind.digits.find(digit[0]) == std::string_view::npos ||
      !SetDigit(work, at.field.address, at.kind.high_nibble, digit[0])) {
    return Refused("one digit of " + std::string(at.kind.digits));
  }
  return Stored(work);
}

std::string DigitFacts(const FieldKind& k, const ResolvedField&, char) {
  return "one digit of " + std::string(k.digits);
}

// ---- Flag rows ------------------------------------------------------------------

// The label's flags, or a refusal: one character per digit, the digit
// itself (on) or "_" (off).
bool ReadLabel(std::string_view digits, std::string_view text, std::vector<bool>& on) {
  // The length must match exactly and each digit must stand in its own place: for the digits
  // 1234567, "1_____7" is taken, but "17" or a 2 in first place is refused. On refusal the flags
  // may be partly filled, so callers must not use them.
  const std::string t = ToUpper(Trim(text));
  if (t.size() != digits.size()) return false;
  on.clear();
  for (size_t p = 0; p < t.size(); ++p) {
    if (t[p] != '_' && t[p] != digits[p]) return false;
    on.push_back(t[p] != '_');
  }
  return true;
}

Verdict LabelRefused(const FieldKind& k) {
  return Refused("one character per flag: the digit for on, _ for off, as " +
                 std::string(k.digits));
}

// The digits with "_" for every digit whose flag bit (top_bit down) is off.
void DigitRow(const FieldAt& at, int top_bit, std::string& out) {
  // out may already hold other text, so positions count from here.
  const size_t start = out.size();
  at.Left(out, at.kind.digits);
  // A narrow width cuts the digits and a wide one adds blanks; only digits really shown may be
  // overwritten.
  const size_t shown = std::min(at.kind.digits.size(), out.size() - start);
  const int off = at.kind.set_is_off ? 1 : 0;
  for (size_t p = 0; p < shown; ++p) {
    // With top_bit 7, the byte 0x82 has bits 7 and 1 set, which are characters 0 and 6. Over
    // 1234567 that gives "_23456_" where a set bit means off, and "1_____7" where it means on.
    if (at.Bit(top_bit - static_cast<int>(p)) == off) out[start + p] = '_';
  }
}

Verdict ParseDigitRow(const FieldAt& at, std::string_view text, int top_bit) {
  std::vector<bool> on;
  if (!ReadLabel(at.kind.digits, text, on)) return LabelRefused(at.kind);
  CloneImage work = at.image();
  const int off = at.kind.set_is_off ? 1 : 0;
  for (size_t p = 0; p < on.size(); ++p) {
    // Writes one bit per digit and leaves the rest of the byte alone; seven digits from bit 7 down
    // never touch bit 0. The value undoes the sense DigitRow reads, so the stored row shows as it
    // was typed.
    WriteBit(work, top_bit - static_cast<int>(p), at.field.address, on[p] ? 1 - off : off);
  }
  return Stored(work);
}

void ByteRowText(const FieldAt& at, std::string& out) {
  DigitRow(at, 7, out);
}
Verdict ParseByteRow(const FieldAt& at, std::string_view text) {
  return ParseDigitRow(at, text, 7);
}
void NibbleRowText(const FieldAt& at, std::string& out) {
  DigitRow(at, 3, out);
}
Verdict ParseNibbleRow(const FieldAt& at, std::string_view text) {
  return ParseDigitRow(at, text, 3);
}

// Covers whole bytes, including bits that have no digit.
void CoverByteRow(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, f.length);
}

void CoverLowNibble(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverRange(bits, f.address, 0, 3);
}

// Flags bit_a .. bit_b (1-based) of the bit row; the text keeps the digits'
// own length.
int BitRowCount(const FieldAt& at) {
  // The smaller of the range and the digits bounds every loop over the row, so no position falls
  // outside the text. The type is spelled out because the two arguments differ in type. A bit_b
  // below bit_a gives 0 or less, and the loops do nothing.
  return std::min<int>(at.field.bit_b - at.field.bit_a + 1, at.kind.digits.size());
}

void BitRowText(const FieldAt& at, std::string& out) {
  const size_t start = out.size();
  out.append(at.kind.digits);
  for (int p = 0; p < BitRowCount(at); ++p) {
    // Flags count from 1 in the table but from 0 here. A set bit always means off in this rule,
    // whatever the kind's set_is_off says.
    if (GetBitMsbFirst(at.image(), at.field.address, at.field.bit_a - 1 + p)) out[start + p] = '_';
  }
}

Verdict ParseBitRow(const FieldAt& at, std::string_view text) {
  std::vector<bool> on;
  if (!ReadLabel(at.kind.digits, text, on)) return LabelRefused(at.kind);
  const int count = BitRowCount(at);
  // Digits past the range have no bit to store an off in, so a "_" there is refused rather than
  // dropped.
  for (int p = count; p < static_cast<int>(on.size()); ++p) {
    if (!on[p]) return LabelRefused(at.kind);  // beyond the row: always shown on
  }
  CloneImage work = at.image();
  for (int p = 0; p < count; ++p) {
    const int index = at.field.bit_a - 1 + p;
    // A bit_a of 0 would make the first index -1, ahead of the row, so it is skipped.
    if (index >= 0) WriteBitMsbFirst(work, at.field.address, index, on[p] ? 0 : 1);
  }
  return Stored(work);
}

void CoverBitRow(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  // Bit 7 of the first byte is index 0. Flag 9 is index 8, which is bit 7 of the next byte, and
  // flag 11 is bit 5 there.
  for (int i = f.bit_a - 1; i <= f.bit_b - 1; ++i) CoverBit(bits, f.address + i / 8, 7 - i % 8);
}

std::string FlagFacts(const FieldKind& k, const ResolvedField&, char) {
  return std::to_string(k.digits.size()) + " flags: a digit is on, _ is off";
}

// The order follows RuleRow's members. A nullptr for items means the kind's own list, and reads is
// left null in every row. format and parse must be set, as they are called untested.
constexpr RuleRow kRows[] = {
    {Rule::kBitList, BitListText, ParseBitList, CoverBitList, BitListItems, ListFacts},
    {Rule::kTopBottom, TopBottomText, ParseTopBottom, CoverTopBottom, nullptr, ListFacts},
    {Rule::kOnWithCall, OnWithCallText, ParseOnWithCall, CoverOnWithCall, OnWithCallItems,
     ListFacts},
    {Rule::kKeyFunction, KeyFunctionText, ParseNibbleItem, CoverNibble, KeyItems, ListFacts},
    {Rule::kFiveToneSystem, SystemText, ParseNibbleItem, CoverNibble, SystemItems, ListFacts},
    {Rule::kDigit, DigitText, ParseDigit, CoverNibble, nullptr, DigitFacts},
    {Rule::kByteFlagRow, ByteRowText, ParseByteRow, CoverByteRow, nullptr, FlagFacts},
    {Rule::kNibbleFlagRow, NibbleRowText, ParseNibbleRow, CoverLowNibble, nullptr, FlagFacts},
    {Rule::kBitRowFlags, BitRowText, ParseBitRow, CoverBitRow, nullptr, FlagFacts},
};

}  // namespace

std::span<const RuleRow> ListRows() {
  return kRows;
}

}  // namespace lmr
