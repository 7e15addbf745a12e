// Selective calling and texts: the 5-tone system, 5-tone codes, single hex
// digits, free texts with their in-use flags and the channel name.
#include "editor/rules.h"
#include "editor/typed_entry.h"
#include "fields/format.h"
#include "image/conversions.h"
#include "image/tone.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

// ChoiceEntry updates the shown text in place, so a committed choice is stored from there. Typed
// text that matches no item comes back separately and also goes through Store, which supplies the
// notice.
KeyCode FiveToneSystem(FieldEdit& e, const KeyCode& key) {
  const std::string_view shown = ChoiceList(e.field.kind, e.ctx.def.radio_type);
  const ChoiceResult r = ChoiceEntry(e.ctx.ui, shown, e.kind.item_width, e.text, key);
  if (r.committed) Store(e, e.text);
  if (!r.unlisted.empty()) Store(e, r.unlisted);  // says why it is no item
  return r.key;
}

// The entry has seven columns and no fraction. F is not among the accepted keys, while "*" and G
// are. Keeping the stars lets a code shown as stars be confirmed with Enter instead of starting
// empty.
KeyCode FiveToneCode(FieldEdit& e, const KeyCode& key) {
  const TypedResult r =
      TypedEntry(e.ctx.ui, 7, 0, "0123456789ABCDE*G", e.text, key, /*keep_stars=*/true);
  if (r.stored) Store(e, e.text);
  return r.key;
}

KeyCode SingleDigit(FieldEdit& e, const KeyCode& key) {
  const std::string_view digits = e.kind.digits;
  // The choice works on a one-character copy, so leaving without a commit does not touch the
  // field's text. A blank field becomes a single space because the choice needs one character to
  // start from.
  std::string digit = ReplaceAll(e.text, " ", "").substr(0, 1);
  if (digit.empty()) digit = " ";
  const KeyCode end = ChoiceField(e.ctx.ui, digits, digit, key);
  // Space, Backspace and the kind's own digits commit. Enter and Esc are missing from this set, so
  // they end the choice without storing.
  const std::string commit = KeySpace + KeyBackspace + std::string(digits);
  // Typed letters are compared in upper case, so "b" commits the digit B.
  const std::string upper = ToUpper(end);
  if (upper.size() != 1 || commit.find(upper[0]) == std::string::npos) return end;
  Store(e, digit);
  return end;
}

// Keys whose code is longer than one character fail the size test and so never count as typed
// text.
bool IsPrintable(const KeyCode& key) {
  return key.size() == 1 && PrintableChars().find(key[0]) != std::string::npos;
}

// Line input over the field's Length characters until Esc or Enter; Tab is
// dropped and the input goes on.
KeyCode InputText(Ui& ui, std::string& text, int length, KeyCode key) {
  // Cursor and scroll live outside the loop so that a dropped Tab does not move the insertion
  // point: A, Tab, B gives "AB".
  int cursor = 1;
  int scroll = 1;
  for (;;) {
    key = LineInput(ui, text, length, length, cursor, scroll, key, PrintableChars());
    if (key == KeyEsc || key == KeyEnter) return key;
    key.clear();
  }
}

// Tab switches the in-use flag of this record directly, without opening the input. Enter edits the
// present text, while a printable key starts from an empty one and becomes its first character.
// Storing happens on Enter alone; Esc discards the input.
KeyCode Text(FieldEdit& e, const KeyCode& key) {
  const FixedBit* flag = e.kind.flag;
  const int flag_address = flag ? flag->AddressFor(e.record) : 0;
  CloneImage& image = e.ctx.image;
  if (flag && key == KeyTab) {
    ToggleBit(image, flag->bit, flag_address);
    return key;
  }
  if (key != KeyEnter && !IsPrintable(key)) return key;
  std::string text = key == KeyEnter ? e.text : "";
  const KeyCode end = InputText(e.ctx.ui, text, e.field.length, key == KeyEnter ? "" : key);
  if (end == KeyEnter) Store(e, text);
  return end;
}

// Pads one-digit numbers with a zero: 7 gives "07".
std::string TwoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// s0 holds the channel number, s1 the channel's 5-tone code and s2 both. The last two stay empty
// when there is no code to propose.
struct Proposals {
  std::string s0, s1, s2;
};

// Follows the channel's entry number to its 5-tone code. A radio outside the F group, an entry
// that is off or starred, or a number outside 1-32 leaves the channel number as the sole proposal.
Proposals ProposalsFor(FieldEdit& e) {
  const std::string number = TwoDigits(e.record + 1);
  Proposals p{PadRight(8, "  ch" + number), "", ""};
  const Definition& def = e.ctx.def;
  if (!IsGroupFf(def.radio_type)) return p;
  const FieldSource here{e.ctx.image, def.field_table, def.radio_type, ActiveCode(e.ctx.ui)};
  const std::string entry = FormatField(here, kEncodeEntryKind, e.record, 3).text;
  if (entry.find("OFF") != std::string::npos || entry.find("**") != std::string::npos) return p;
  const int n = static_cast<int>(RoundEven(ReadNumber(entry.substr(0, 2))));
  if (n < 1 || n > 32) return p;
  // Entries 1-16 lie in the first table and 17-32 in the second, each indexed from 0: entry 3 is
  // index 2 of the first, entry 18 index 1 of the second.
  const int kind = n <= 16 ? kFirstCodesKind : kSecondCodesKind;
  const int index = n <= 16 ? n - 1 : n - 17;
  // The code is formatted under kCodeScreen, whereas the entry above was read under the active
  // screen's code.
  const FieldSource signalling{e.ctx.image, def.field_table, def.radio_type, kCodeScreen};
  std::string code = FormatField(signalling, kind, index, 7).text;
  for (int i = 7; i >= 1; --i) {
    // Bit 7 belongs to the first digit and bit 1 to the seventh. With 0x82 the code 1234567
    // becomes " 23456 "; blanking keeps the other digits in their columns.
    const size_t at = 8 - i - 1;
    if (GetBit(e.ctx.image, i, kHiddenDigitsAddress) && at < code.size()) code[at] = ' ';
  }
  p.s1 = PadRight(8, " " + code);
  p.s2 = PadRight(8, number + " " + code);
  return p;
}

// Tab steps through the proposals, Enter edits the present name and a printable key replaces it.
// Each Tab during input comes back here for the next proposal; any other ending key leaves the
// loop, and Enter stores.
KeyCode ChannelName(FieldEdit& e, const KeyCode& first) {
  KeyCode key = first;
  if (key != KeyTab && key != KeyEnter && !IsPrintable(key)) return key;
  const int length = e.field.length;
  const Proposals p = ProposalsFor(e);
  const std::string s0 = PadRight(length, p.s0);
  const std::string s1 = p.s1.empty() ? "" : PadRight(length, p.s1);
  const std::string s2 = PadRight(length, p.s2);
  std::string text = PadRight(length, e.text);
  for (;;) {
    // Typing starts in the third column, so "AB" is stored as "  AB    ".
    int cursor = 3;
    if (key == KeyEnter) {
      key.clear();
    } else if (key == KeyTab) {
      key.clear();
      // The place in the cycle is read from the text itself: code, number with code, channel
      // number, then code again. A name that matches no proposal, such as an edited one, starts
      // again at the first.
      if (!s1.empty() && text == s1) {
        text = s2;
      } else if (!s1.empty() && text == s2) {
        text = s0;
      } else {
        text = s1.empty() ? s0 : s1;
      }
      // The cursor goes just behind the last visible character, so X typed after "  ch07" gives "
      // ch07X ".
      cursor = static_cast<int>(TrimRight(text).size()) + 1;
    } else {
      text.clear();
    }
    int scroll = 1;
    key = LineInput(e.ctx.ui, text, length, length, cursor, scroll, key, PrintableChars());
    if (key != KeyTab) break;
  }
  if (key == KeyEnter) Store(e, text);
  return key;
}

}  // namespace

EditRule CodeRule(Rule rule) {
  switch (rule) {
    case Rule::kFiveToneSystem:
      return FiveToneSystem;
    case Rule::kCode:
      return FiveToneCode;
    case Rule::kDigit:
      return SingleDigit;
    case Rule::kText:
      return Text;
    case Rule::kChannelName:
      return ChannelName;
    default:
      return nullptr;
  }
}

}  // namespace lmr
