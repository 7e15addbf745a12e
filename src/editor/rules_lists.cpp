// Lists: items stored as bit codes, the two-byte lists, the programmable key
// functions, and the rows of flags toggled digit by digit.
#include <string_view>

#include "editor/rules.h"
#include "editor/typed_entry.h"

namespace lmr {
namespace {

struct BitList {
  std::string_view items;
  int width;
  bool inverted;
};

constexpr BitList kOffOn{"OFFON ", 3, false};

BitList BitListOf(int kind, char radio_type) {
  switch (kind) {
    case 79:
      return {"HighLow ", 4, false};
    case 11:
    case 12:
      return {"+(Plus) -(Minus)", 8, false};
    case 38:
    case 39:
      return {"Normal Inverse", 7, false};
    case 78:
      return {"OFF BusyRpt ****", 4, false};
    case 94:
    case 95:
      return {"OFF    Log IN Log OFFBoth   ", 7, false};
    case 137:
      return {"Mode 1Mode 2******Mode 3", 6, false};
    case 83:
    case 104:
      return {"_________InaudibleAudible  *********", 9, false};
    case 107:
      return {"OFF      Pi       PiPi     PiRo     *********Pi  (RPT)PiPi(RPT)PiRo(RPT)", 9, false};
    case 111:
      return {"______Cancel", 6, false};
    case 105:
      return {"______CancelStart ******", 6, false};
    case 97:
      return {"Timer ATimer B", 7, true};
    case 80:
    case 81:
      return {"InhibitEnable ", 7, true};
    case 82:
      switch (radio_type) {
        case '@':
        case '`':
        case 'J':
        case 'j':
          return {"Cont  Single", 6, false};
        case 'N':
        case 'n':
          return {"CTCSS ******", 6, false};
        case 'F':
        case 'f':
          return {"CTCSS 5-Tone", 6, false};
        case 'L':
        case 'l':
          return {"CTCSS 2-Tone", 6, false};
        default:
          return {"", 6, false};
      }
    default:
      return kOffOn;
  }
}

KeyCode BitCodeList(FieldEdit& e, const KeyCode& key) {
  const BitList list = BitListOf(e.field.kind, e.ctx.def.radio_type);
  if (list.items.empty()) return key;
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, list.items, list.width, e.text, key);
  if (!r.committed) return r.key;
  const auto write = list.inverted ? WriteBitInverted : WriteBit;
  const ResolvedField& f = e.field;
  write(e.ctx.image, f.bit_c, f.address, r.code / 4);
  write(e.ctx.image, f.bit_b, f.address, (r.code / 2) % 2);
  write(e.ctx.image, f.bit_a, f.address, r.code % 2);
  return r.key;
}

KeyCode TwoByteList(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  if (f.kind == 90) {
    const ChoiceResult r = ChoiceEntry(e.ctx.ui, "OFFBTM***Top", 3, e.text, key);
    if (!r.committed) return r.key;
    WriteBit(image, 5, f.address - 1, r.code / 2);
    WriteBitInverted(image, 5, f.address, r.code % 2);
    return r.key;
  }
  const std::string_view list = IsGroupFf(e.ctx.def.radio_type)
                                    ? "OFF     ON      ********ON & #32"
                                    : "OFF     ON      ****************";
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, list, 8, e.text, key);
  if (!r.committed) return r.key;
  WriteBitInverted(image, f.bit_b, f.address - 1, r.code / 2);
  WriteBit(image, f.bit_a, f.address, r.code % 2);
  return r.key;
}

constexpr std::string_view kKeysTypeF =
    "Null         CH Up        CH Down      Priority CH  Talk Around  Low          Lock         "
    "Scan         *************Scan Select  *************Beep         Call         "
    "***************************************";
constexpr std::string_view kKeysTypeLowerF =
    "Null         CH Up        CH Down      Priority CH  Talk Around  Low          Lock         "
    "Scan         *************Scan Select  *************Beep         Call         "
    "Emergency(S) Emergency(R) *************";
constexpr std::string_view kKeysOther =
    "Null         CH Up        CH Down      Priority CH  Talk Around  Low          Lock         "
    "Scan         *************Scan Select  *************Beep         "
    "****************************************************";

KeyCode KeyFunction(FieldEdit& e, const KeyCode& key) {
  const char type = e.ctx.def.radio_type;
  const std::string_view list = IsGroupF(type)        ? kKeysTypeF
                                : IsGroupSmallF(type) ? kKeysTypeLowerF
                                                      : kKeysOther;
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, list, 13, e.text, key);
  if (!r.committed) return r.key;
  const int old = ReadByte(e.ctx.image, e.field.address);
  const bool high = e.field.kind % 2 == 1;
  const int value = high ? (r.code << 4) | (old & 0x0F) : (old & 0xF0) | r.code;
  WriteByte(e.ctx.image, e.field.address, value);
  return r.key;
}

int DigitOf(const KeyCode& key, char last) {
  if (key.size() != 1 || key[0] < '1' || key[0] > last) return 0;
  return key[0] - '0';
}

// Kinds 34, 35 and 102: digits 1-7 in bits 7-1 of one byte.
KeyCode ByteFlagRow(FieldEdit& e, const KeyCode& key) {
  const bool set_is_off = e.field.kind != 102;
  if (key == "+") {
    WriteByte(e.ctx.image, e.field.address, set_is_off ? 0x01 : 0xFE);
  } else if (key == "-") {
    WriteByte(e.ctx.image, e.field.address, set_is_off ? 0xFF : 0x00);
  } else if (const int d = DigitOf(key, '7')) {
    ToggleBit(e.ctx.image, 8 - d, e.field.address);
  }
  return key;
}

// Kind 92: digits 1-4 in the low nibble, a set bit meaning off.
KeyCode NibbleFlagRow(FieldEdit& e, const KeyCode& key) {
  CloneImage& image = e.ctx.image;
  if (key == "+" || key == "-") {
    const int old = ReadByte(image, e.field.address);
    WriteByte(image, e.field.address, (old & 0xF0) | (key == "+" ? 0x0 : 0xF));
  } else if (const int d = DigitOf(key, '4')) {
    ToggleBit(image, 4 - d, e.field.address);
  }
  return key;
}

// Kinds 131-133: flags BitA..BitB (1-based) of an MSB-first bit row, a set
// flag meaning off.
KeyCode BitRowFlags(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  const std::string_view digits = f.kind == 131   ? "123456789"
                                  : f.kind == 132 ? "0123456789"
                                                  : "01234";
  CloneImage& image = e.ctx.image;
  const size_t p = key.size() == 1 ? digits.find(key[0]) : std::string_view::npos;
  if (p != std::string_view::npos) {
    const int k = static_cast<int>(p) + f.bit_a - 1;
    if (k >= 0) ToggleBit(image, 7 - k % 8, f.address + k / 8);
  } else if (key == "+" || key == "-") {
    for (int i = f.bit_a; i <= f.bit_b; ++i) {
      if (i >= 1) WriteBitMsbFirst(image, f.address, i - 1, key == "-" ? 1 : 0);
    }
  }
  return key;
}

}  // namespace

Rule ListRule(int kind) {
  switch (kind) {
    case 11:
    case 12:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 46:
    case 67:
    case 75:
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 94:
    case 95:
    case 97:
    case 98:
    case 104:
    case 105:
    case 107:
    case 108:
    case 109:
    case 111:
    case 122:
    case 123:
    case 125:
    case 126:
    case 134:
    case 137:
      return BitCodeList;
    case 90:
    case 96:
      return TwoByteList;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
      return KeyFunction;
    case 34:
    case 35:
    case 102:
      return ByteFlagRow;
    case 92:
      return NibbleFlagRow;
    case 131:
    case 132:
    case 133:
      return BitRowFlags;
    default:
      return nullptr;
  }
}

}  // namespace lmr
