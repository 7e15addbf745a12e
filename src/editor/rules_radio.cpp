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

// Why a typed frequency was not stored.
std::string FrequencyRefused(const std::string& text) {
  const std::string typed = Trim(text);
  if (!AllCharsIn(typed, ".0123456789")) return "megahertz in digits and a point, or INHIBIT";
  if (typed.find('.') != typed.rfind('.')) return "one point only, as 145.125";
  if (FormatDecimal(typed, 3, 5, '.').empty()) return "megahertz, as 145.125";
  return "not on the 5 or 6.25 kHz step";
}

// Why a typed or chosen tone was not stored.
std::string ToneRefused(const std::string& text, char radio_type) {
  const std::string typed = ToUpper(Trim(text));
  if (typed.find('.') != std::string::npos) return "not a CTCSS tone; Enter shows the list";
  if (!AllowsDcs(radio_type)) return "a tone is typed with its point, as " + typed + ".0";
  if (typed.find_first_of("NI") != std::string::npos) {
    return "a DCS code is three digits 0-7, then N or I";
  }
  return "a tone is typed with its point, as " + typed + ".0";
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
    if (r.stored && !changed) SayWhy(e.ctx.ui, e.text, FrequencyRefused(e.text));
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
      if (chosen && !changed) SayWhy(e.ctx.ui, text, ToneRefused(text, type));
    }
  }
  if (linked && changed) TransmitFollowsTone(image, f.address);
  return end;
}

KeyCode Offset(FieldEdit& e, const KeyCode& key) {
  std::string text = e.text.substr(0, 9);
  const TypedResult r = TypedEntry(e.ctx.ui, 3, 5, "-+.0123456789", text, key);
  if (r.stored && !Trim(text).empty() && !SetOffset(e.ctx.image, e.field.address, text)) {
    const std::string typed = Trim(text);
    const bool number = typed.find('.') == typed.rfind('.') &&
                        typed.find_first_of("0123456789") != std::string::npos;
    SayWhy(e.ctx.ui, typed,
           number ? "the offset is a multiple of 0.025 MHz" : "megahertz with a sign, as -0.6");
  }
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
