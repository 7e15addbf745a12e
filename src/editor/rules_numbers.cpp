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
constexpr int kNoneAddress = 0x01C;  // bit 4: the count of kind 70 is "none"
constexpr int kNoneBit = 4;
// The single-precision value nearest 40/3, as the companion rule divides.
constexpr double kCompanionStep = 13.333333015441895;

struct Scale {
  int lo;
  int hi;
  int sc;
};

Scale ScaleOf(int kind) {
  if (kind == 4 || kind == 5) return {0, 255, 1000};
  if (kind >= 6 && kind <= 8) return {0, 255, 100};
  if (kind == 9 || kind == 10 || (kind >= 47 && kind <= 51)) return {1, 255, 100};
  if (kind == 52) return {0, 255, 100};
  if (kind >= 53 && kind <= 57) return {0, 255, 10};
  if (kind == 68) return {10, 150, 10};
  if (kind == 61) return {0, 300, 100};
  if (kind == 62 || kind == 63) return {0, 255, 100};
  if (kind >= 161 && kind <= 168) return {1, 255, 1000};
  return {0, 255, 1};  // 58, 59, 60, 69
}

bool IsOff(const std::string& text) {
  return ToUpper(Trim(text)) == "OFF";
}

int ScaledByteValue(const Scale& s, const std::string& text) {
  const double x = ReadNumber(text);
  if (x > static_cast<double>(s.hi) / s.sc) return s.hi;
  return static_cast<int>(std::max<int64_t>(s.lo, RoundHalfUp(x * s.sc)));
}

KeyCode ScaledByte(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (r.stored)
    WriteByte(e.ctx.image, e.field.address, ScaledByteValue(ScaleOf(e.field.kind), e.text));
  return r.key;
}

KeyCode ScaledByteOff(FieldEdit& e, const KeyCode& key) {
  if (IsSpaceOrBackspace(key)) {
    WriteByte(e.ctx.image, e.field.address, 0);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, std::string(kDecimal) + "OFF", e.text, key);
  if (!r.stored) return r.key;
  const Scale s = ScaleOf(e.field.kind);
  const int n = IsOff(e.text) ? 0 : ScaledByteValue(s, e.text);
  WriteByte(e.ctx.image, e.field.address, std::max(s.lo, n));
  return r.key;
}

// Big-endian.
void WriteWord(FieldEdit& e, int n) {
  WriteBytes(e.ctx.image, e.field.address,
             std::string{static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)});
}

KeyCode ScaledWord(FieldEdit& e, const KeyCode& key) {
  const bool off = e.field.kind != 61;
  if (off && IsSpaceOrBackspace(key)) {
    WriteWord(e, 0);
    return key;
  }
  const std::string allowed = std::string(kDecimal) + (off ? "OFF" : "");
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, allowed, e.text, key);
  if (!r.stored) return r.key;
  const Scale s = ScaleOf(e.field.kind);
  int n = 0;
  if (!(off && IsOff(e.text))) {
    const double x = ReadNumber(e.text);
    n = x <= s.hi ? static_cast<int>(std::max<int64_t>(s.lo, RoundHalfUp(x) * s.sc)) : s.sc * s.hi;
  }
  WriteWord(e, n);
  return r.key;
}

KeyCode Millisecond(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (!r.stored) return r.key;
  const int n = ScaledByteValue(ScaleOf(e.field.kind), e.text);
  WriteByte(e.ctx.image, e.field.address, n);
  const int64_t m = std::clamp<int64_t>(RoundUpward(n / kCompanionStep), 1, 15);
  WriteByte(e.ctx.image, e.field.address - 8, static_cast<int>(m));
  return r.key;
}

KeyCode HalvedNibble(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 3, kDecimal, e.text, key);
  if (!r.stored) return r.key;
  const double x = ReadNumber(e.text);
  const int n = x <= 8 ? static_cast<int>(std::max<int64_t>(0, RoundHalfUp(x))) : 8;
  const int nibble = std::max(2 * n - 1, 0);
  const int old = ReadByte(e.ctx.image, e.field.address);
  const int value = e.field.kind == 169 ? (nibble << 4) | (old & 0x0F) : (old & 0xF0) | nibble;
  WriteByte(e.ctx.image, e.field.address, value);
  return r.key;
}

int CountOf(const std::string& text, int high) {
  return static_cast<int>(std::clamp<int64_t>(RoundEven(ReadNumber(text)), 1, high));
}

KeyCode Count(FieldEdit& e, const KeyCode& key) {
  const TypedResult r = TypedEntry(e.ctx.ui, 2, 0, kDigits, e.text, key);
  if (r.stored) WriteByte(e.ctx.image, e.field.address, CountOf(e.text, 24) - 1);
  return r.key;
}

KeyCode CountOrNone(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  if (IsSpaceOrBackspace(key)) {
    ToggleBit(image, kNoneBit, kNoneAddress);
    return key;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 2, 0, std::string(kDigits) + "_", e.text, key);
  if (!r.stored) return r.key;
  if (e.text.find('_') != std::string::npos) {
    SetBit(image, kNoneBit, kNoneAddress);
  } else {
    ClearBit(image, kNoneBit, kNoneAddress);
    WriteByte(image, e.field.address, CountOf(e.text, 24) - 1);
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
  const int n = CountOf(text, 32);
  WriteByte(image, f.address, (ReadByte(image, f.address) & 0x20) + n - 1);
  ClearBit(image, f.bit_a, f.address);
  WriteBit(image, f.bit_b, f.address, star);
  return r.key;
}

KeyCode CallType(FieldEdit& e, const KeyCode& key) {
  const bool numbers = IsGroupFf(e.ctx.def.radio_type);
  std::string list = numbers ? "OFFSTNSGL" : "OFFSGL";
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
    WriteByte(image, e.field.address, 0x7F + CountOf(text, 32));
  }
  return end;
}

}  // namespace

Rule NumberRule(int kind) {
  if (kind == 8 || kind == 58 || kind == 59) return ScaledByteOff;
  if ((kind >= 4 && kind <= 10) || (kind >= 47 && kind <= 60) || kind == 68 || kind == 69) {
    return ScaledByte;
  }
  if (kind >= 61 && kind <= 63) return ScaledWord;
  if (kind >= 161 && kind <= 168) return Millisecond;
  if (kind == 169 || kind == 170) return HalvedNibble;
  if (kind == 36) return Count;
  if (kind == 70) return CountOrNone;
  if (kind >= 87 && kind <= 89) return EntryNumber;
  if (kind == 103) return CallType;
  return nullptr;
}

}  // namespace lmr
