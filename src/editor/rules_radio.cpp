// A channel's radio values: receive and transmit frequencies and tones, with
// the transmit side following a linked receive side, and the offset.
#include "editor/rules.h"
#include "editor/typed_entry.h"
#include "fields/format.h"
#include "image/conversions.h"
#include "image/frequency.h"
#include "image/tone.h"
#include "widgets/widgets.h"

namespace lmr {
namespace {

// Either key copies the other side's value into the field being edited.
bool IsCopyKey(const KeyCode& key) {
  return key == "#" || key == "=";
}

// A transmit field showing the link mark is edited from the receive value.
void UnlinkText(FieldEdit& e, int receive_kind) {
  // The mark is no value that could be edited or stored, so it is replaced by the receive side's
  // text at the same width. Text without the mark is left alone.
  if (e.text.find(kLinkMark) == std::string::npos) return;
  const FieldSource source{e.ctx.image, e.ctx.def.field_table, e.ctx.def.radio_type,
                           ActiveCode(e.ctx.ui)};
  e.text = FormatField(source, receive_kind, e.record, static_cast<int>(e.text.size())).text;
}

// The transmit value lies a fixed distance above the receive value, so the way to the partner
// depends on the side being edited.
int PartnerOf(const ResolvedField& f, bool receive) {
  return receive ? f.address + kPartnerDistance : f.address - kPartnerDistance;
}

// Space and the copy keys change the image directly; other keys build a typed entry that goes
// through Store.
KeyCode Frequency(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  const bool receive = e.kind.role == Role::kReceiveFrequency;
  if (!receive) UnlinkText(e, KindWithRole(Role::kReceiveFrequency));
  if (!IsSpaceOrBackspace(key) && !IsCopyKey(key)) {
    const TypedResult r = TypedEntry(e.ctx.ui, 3, 5, ".0123456789INHIBIT", e.text, key);
    if (r.stored) Store(e, e.text);
    return r.key;
  }
  // The link must be read before the receive value changes, since afterwards the two sides would
  // differ and the transmit side would be left behind.
  const bool linked = receive && SameFrequency(image, PartnerOf(f, true), f.length, f.bit_a);
  if (IsSpaceOrBackspace(key)) {
    ToggleInhibit(image, f.address, f.bit_a);
  } else {
    // The copy runs towards the field being edited, on the receive side too.
    CopyFrequency(image, f.address, PartnerOf(f, receive));
  }
  if (linked) TransmitFollowsFrequency(image, f.address);
  return key;
}

// Copy keys come first, then the DCS switch, then the tone list, and the remaining keys are typed.
// As with frequencies, the link is read before any change.
KeyCode Tone(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  const bool receive = e.kind.role == Role::kReceiveTone;
  if (!receive) UnlinkText(e, KindWithRole(Role::kReceiveTone));
  const bool linked = receive && SameTone(image, PartnerOf(f, true));
  if (IsCopyKey(key)) {
    CopyTone(image, f.address, PartnerOf(f, receive));
    if (linked) TransmitFollowsTone(image, f.address);
    return key;
  }
  std::string text = PadRight(5, e.text);
  const bool dcs = GetBit(image, f.bit_b, f.address) == 1;
  if (IsSpaceOrBackspace(key) && dcs) {
    // A DCS code is switched off and on without being lost.
    if (AllowsDcs(e.ctx.def.radio_type)) {
      // Flips the OFF flag alone: 0x04 becomes 0x0C and the code byte stays, so the next press
      // brings the code back.
      ToggleToneOff(image, f.address, f.bit_a);
      if (linked) TransmitFollowsTone(image, f.address);
    }
    return key;
  }
  if (IsSpaceOrBackspace(key) || key == KeyEnter) {
    // A DCS code is not in the tone list, so the shown one is put at its head; Enter twice then
    // keeps it.
    const std::string extra = text.find("OFF") == std::string::npos && dcs ? text : "";
    const KeyCode end = ChoiceField(e.ctx.ui, extra + ToneList(), text, key);
    // Leaving the list with another key, such as Esc, stores nothing.
    if (IsSpaceOrBackspace(end) || end == KeyEnter) Store(e, text);
    return end;
  }
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 1, ".0123456789OFFNI", text, key);
  if (r.stored) Store(e, text);
  return r.key;
}

KeyCode Offset(FieldEdit& e, const KeyCode& key) {
  // Nine characters are the entry's width: three digits, the point and five decimals.
  std::string text = e.text.substr(0, 9);
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 5, "-+.0123456789", text, key);
  // An entry emptied with Backspace is dropped without being stored.
  if (r.stored && !Trim(text).empty()) Store(e, text);
  return r.key;
}

}  // namespace

EditRule RadioRule(Rule rule) {
  switch (rule) {
    case Rule::kOffset:
      return Offset;
    case Rule::kFrequency:
      return Frequency;
    case Rule::kTone:
      return Tone;
    default:
      return nullptr;
  }
}

}  // namespace lmr
