// Numbers: scaled bytes and words, millisecond bytes with their companion,
// counts, entry numbers with flags and the 0-8 nibbles.
#include <algorithm>

#include "editor/rules.h"
#include "editor/typed_entry.h"
#include "image/conversions.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

constexpr std::string_view kDecimal = ".0123456789";
constexpr std::string_view kDigits = "0123456789";
// The single-precision value nearest 40/3, as the companion rule divides.
constexpr double kCompanionStep = 13.333333015441895;

bool IsOff(const std::string& text) {
  return ToUpper(Trim(text)) == "OFF";
}

// A stored limit as the field shows it: stored / scale, without trailing
// zeros ("2.55" for 255 at scale 100).
std::string Shown(int64_t stored, int scale) {
  std::string text = std::to_string(stored / scale);
  if (scale > 1 && stored % scale != 0) {
    std::string fraction = std::to_string(scale + stored % scale).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

// A typed value beyond the range is stored as the limit, and says so.
int64_t Limited(FieldEdit& e, const std::string& typed, int64_t n, int64_t low, int64_t high,
                int scale) {
  if (n > high) {
    SayWhy(e.ctx.ui, typed, "the highest is " + Shown(high, scale));
    return high;
  }
  if (n < low) {
    SayWhy(e.ctx.ui, typed, "the lowest is " + Shown(low, scale));
    return low;
  }
  return n;
}

int ScaledByteValue(FieldEdit& e, const std::string& text) {
  const FieldKind& k = e.kind;
  const double x = ReadNumber(text);
  const int64_t n =
      x > static_cast<double>(k.high) / k.scale ? k.high + 1 : RoundHalfUp(x * k.scale);
  return static_cast<int>(Limited(e, text, n, k.low, k.high, k.scale));
}

KeyCode ScaledByteOff(FieldEdit& e, const KeyCode& key) {
  if (IsSpaceOrBackspace(key)) {
    WriteByte(e.ctx.image, e.field.address, 0);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, std::string(kDecimal) + "OFF", e.text, key);
  if (!r.stored) return r.key;
  const int n = IsOff(e.text) ? 0 : ScaledByteValue(e, e.text);
  WriteByte(e.ctx.image, e.field.address, std::max(e.kind.low, n));
  return r.key;
}

KeyCode ScaledByte(FieldEdit& e, const KeyCode& key) {
  if (e.kind.off) return ScaledByteOff(e, key);
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (r.stored) WriteByte(e.ctx.image, e.field.address, ScaledByteValue(e, e.text));
  return r.key;
}

// Big-endian.
void WriteWord(FieldEdit& e, int n) {
  WriteBytes(e.ctx.image, e.field.address,
             std::string{static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)});
}

KeyCode ScaledWord(FieldEdit& e, const KeyCode& key) {
  const bool off = e.kind.off;
  if (off && IsSpaceOrBackspace(key)) {
    WriteWord(e, 0);
    return key;
  }
  const std::string allowed = std::string(kDecimal) + (off ? "OFF" : "");
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, allowed, e.text, key);
  if (!r.stored) return r.key;
  const FieldKind& k = e.kind;
  int n = 0;
  if (!(off && IsOff(e.text))) {
    const double x = ReadNumber(e.text);
    const int64_t whole = x <= k.high ? RoundHalfUp(x) : k.high + 1;
    n = static_cast<int>(k.scale *
                         Limited(e, e.text, whole, (k.low + k.scale - 1) / k.scale, k.high, 1));
    n = std::max(n, k.low);
  }
  WriteWord(e, n);
  return r.key;
}

KeyCode Millisecond(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (!r.stored) return r.key;
  const int n = ScaledByteValue(e, e.text);
  WriteByte(e.ctx.image, e.field.address, n);
  const int64_t m = std::clamp<int64_t>(RoundUpward(n / kCompanionStep), 1, 15);
  WriteByte(e.ctx.image, e.field.address - kCompanionDistance, static_cast<int>(m));
  return r.key;
}

KeyCode HalvedNibble(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (!r.stored) return r.key;
  const double x = ReadNumber(e.text);
  const FieldKind& k = e.kind;
  const int n = static_cast<int>(
      Limited(e, e.text, x <= k.high ? RoundHalfUp(x) : k.high + 1, k.low, k.high, 1));
  const int nibble = std::max(2 * n - 1, 0);
  const int old = ReadByte(e.ctx.image, e.field.address);
  const int value = k.high_nibble ? (nibble << 4) | (old & 0x0F) : (old & 0xF0) | nibble;
  WriteByte(e.ctx.image, e.field.address, value);
  return r.key;
}

int CountOf(FieldEdit& e, const std::string& text) {
  return static_cast<int>(
      Limited(e, text, RoundEven(ReadNumber(text)), e.kind.low, e.kind.high, 1));
}

KeyCode Count(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 2, 0, kDigits, e.text, key);
  if (r.stored) WriteByte(e.ctx.image, e.field.address, CountOf(e, e.text) - 1);
  return r.key;
}

KeyCode CountOrNone(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  if (IsSpaceOrBackspace(key)) {
    ToggleBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 2, 0, std::string(kDigits) + "_", e.text, key);
  if (!r.stored) return r.key;
  if (e.text.find('_') != std::string::npos) {
    SetBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
  } else {
    ClearBit(image, kNoPriorityChannel.bit, kNoPriorityChannel.address);
    WriteByte(image, e.field.address, CountOf(e, e.text) - 1);
  }
  return r.key;
}

KeyCode EntryNumber(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  const ResolvedField& f = e.field;
  if (IsSpaceOrBackspace(key)) {
    ToggleBit(image, f.bit_a, f.address);
    return key;
  }
  if (key == "*") {
    if (GetBitInverted(image, f.bit_a, f.address) == 1) ToggleBit(image, f.bit_b, f.address);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 0, std::string(kDigits) + "OFF*", e.text, key);
  if (!r.stored) return r.key;
  std::string text = ToUpper(Trim(e.text));
  if (text == "OFF") {
    SetBit(image, f.bit_a, f.address);
    return r.key;
  }
  int star = 0;
  if (!text.empty() && text.back() == '*') {
    text.pop_back();
    star = 1;
  }
  if (!AllCharsIn(text, kDigits)) return r.key;
  const int n = CountOf(e, text);
  WriteByte(image, f.address, (ReadByte(image, f.address) & 0x20) + n - 1);
  ClearBit(image, f.bit_a, f.address);
  WriteBit(image, f.bit_b, f.address, star);
  return r.key;
}

KeyCode CallType(FieldEdit& e, const KeyCode& key) {
  const bool numbers = IsGroupFf(e.ctx.def.radio_type);
  std::string list(ItemList(e.field.kind, e.ctx.def.radio_type));
  const std::string allowed = list + (numbers ? std::string(kDigits) : "");
  std::string text = PadLeft(3, Trim(e.text));
  if (!Trim(e.text).empty() && ItemIndex(list, text) == 0) list.insert(0, text);
  KeyCode end;
  if (IsSpaceOrBackspace(key) || key == KeyEnter) {
    end = ChoiceField(e.ctx.ui, list, text, key);
    if (!IsSpaceOrBackspace(end) && end != KeyEnter) return end;
  } else {
    const TypedResult r = TypedEntry(e.ctx.ui, 3, 0, allowed, e.text, key);
    if (!r.stored) return r.key;
    end = r.key;
    text = e.text;
  }
  text = ToUpper(ReplaceAll(text, " ", ""));
  CloneImage& image = e.ctx.image;
  if (text == "OFF") {
    WriteByte(image, e.field.address, 0x00);
  } else if (text == "STN") {
    WriteByte(image, e.field.address, 0x40);
  } else if (text == "SGL") {
    WriteByte(image, e.field.address, 0x20);
  } else if (!text.empty() && AllCharsIn(text, kDigits)) {
    WriteByte(image, e.field.address, 0x7F + CountOf(e, text));
  }
  return end;
}

}  // namespace

EditRule NumberRule(Rule rule) {
  switch (rule) {
    case Rule::kScaledByte:
      return ScaledByte;
    case Rule::kScaledWord:
      return ScaledWord;
    case Rule::kMillisecond:
      return Millisecond;
    case Rule::kHalvedNibble:
      return HalvedNibble;
    case Rule::kCount:
      return Count;
    case Rule::kCountOrNone:
      return CountOrNone;
    case Rule::kEntryNumber:
      return EntryNumber;
    case Rule::kCallType:
      return CallType;
    default:
      return nullptr;
  }
}

}  // namespace lmr
