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

constexpr std::string_view kLinkMark = "<-";

bool IsCopyKey(const KeyCode& key) {
  return key == "#" || key == "=";
}

// A transmit field showing the link mark is edited from the receive value.
void UnlinkText(FieldEdit& e, int receive_kind) {
  if (e.text.find(kLinkMark) == std::string::npos) return;
  const FieldSource source{e.ctx.image, e.ctx.def.field_table, e.ctx.def.radio_type,
                           ActiveCode(e.ctx.ui)};
  e.text = FormatField(source, receive_kind, e.record, static_cast<int>(e.text.size())).text;
}

int PartnerOf(const ResolvedField& f, bool receive) {
  return receive ? f.address + kPartnerDistance : f.address - kPartnerDistance;
}

KeyCode Frequency(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  const bool receive = e.kind.role == Role::kReceiveFrequency;
  if (!receive) UnlinkText(e, KindWithRole(Role::kReceiveFrequency));
  const bool linked = receive && SameFrequency(image, PartnerOf(f, true), f.length, f.bit_a);
  bool changed = false;
  KeyCode end = key;
  if (IsSpaceOrBackspace(key)) {
    ToggleInhibit(image, f.address, f.bit_a);
    changed = true;
  } else if (IsCopyKey(key)) {
    CopyFrequency(image, f.address, PartnerOf(f, receive));
    changed = true;
  } else {
    const TypedResult r = TypedEntry(e.ctx.ui, 3, 5, ".0123456789INHIBIT", e.text, key);
    end = r.key;
    changed = r.stored && SetChannelFrequency(image, f.address, f.bit_a, f.bit_b, e.text);
  }
  if (linked && changed) TransmitFollowsFrequency(image, f.address);
  return end;
}

KeyCode Tone(FieldEdit& e, const KeyCode& key) {
  const ResolvedField& f = e.field;
  CloneImage& image = e.ctx.image;
  const char type = e.ctx.def.radio_type;
  const bool receive = e.kind.role == Role::kReceiveTone;
  if (!receive) UnlinkText(e, KindWithRole(Role::kReceiveTone));
  const bool linked = receive && SameTone(image, PartnerOf(f, true));
  bool changed = false;
  KeyCode end = key;
  if (IsCopyKey(key)) {
    CopyTone(image, f.address, PartnerOf(f, receive));
    changed = true;
  } else {
    std::string text = PadRight(5, e.text);
    const bool dcs = GetBit(image, f.bit_b, f.address) == 1;
    if (IsSpaceOrBackspace(key) && dcs) {
      // A DCS code is switched off and on without being lost.
      if (AllowsDcs(type)) {
        ToggleToneOff(image, f.address, f.bit_a);
        changed = true;
      }
    } else {
      bool chosen = false;
      if (IsSpaceOrBackspace(key) || key == KeyEnter) {
        const std::string extra = text.find("OFF") == std::string::npos && dcs ? text : "";
        end = ChoiceField(e.ctx.ui, extra + ToneList(), text, key);
        chosen = IsSpaceOrBackspace(end) || end == KeyEnter;
      } else {
        const TypedResult r = TypedEntry(e.ctx.ui, 3, 1, ".0123456789OFFNI", text, key);
        end = r.key;
        chosen = r.stored;
      }
      changed = chosen && SetTone(image, f.address, f.bit_a, f.bit_b, ToUpper(text), type);
    }
  }
  if (linked && changed) TransmitFollowsTone(image, f.address);
  return end;
}

KeyCode Offset(FieldEdit& e, const KeyCode& key) {
  std::string text = e.text.substr(0, 9);
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 5, "-+.0123456789", text, key);
  if (r.stored && !Trim(text).empty()) SetOffset(e.ctx.image, e.field.address, text);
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
