/*
 * Takes the first key pressed on a field through the entry checks and on to the edit rule of its
 * kind. EditField hands the key back unchanged when the screen, record or kind allows no edit;
 * otherwise the first group in FindRule that knows the rule supplies the function that runs the
 * entry.
 */
#include "editor/edit_field.h"

#include "editor/rules.h"
#include "editor/typed_entry.h"
#include "fields/parse.h"
#include "screen/codes.h"

namespace lmr {

namespace {

EditRule FindRule(Rule rule) {
  for (EditRule (*group)(Rule) : {RadioRule, CodeRule, NumberRule, ListRule}) {
    if (EditRule edit = group(rule)) return edit;
  }
  return nullptr;
}

}  // namespace

// A reason is shown whether or not the text is accepted. The image is replaced whole and only on
// acceptance, so a refusal leaves it as it was.
bool Store(FieldEdit& e, std::string_view text) {
  const FieldSource source{e.ctx.image, e.ctx.def.field_table, e.ctx.def.radio_type,
                           ActiveCode(e.ctx.ui)};
  Verdict v = ParseResolved(source, e.field, e.record, text);
  if (!v.reason.empty()) SayWhy(e.ctx.ui, text, v.reason);
  if (v.accepted) e.ctx.image = std::move(v.image);
  return v.accepted;
}

KeyCode EditField(EditContext& ctx, int kind, int record, std::string text, KeyCode key) {
  const int screen = ActiveCode(ctx.ui);
  if (screen == kReserveScreenCode && !ctx.ui.reserve_mode) {
    ctx.ui.notice = "this screen changes only in reserve mode (--reserve)";
    return key;
  }
  const ResolvedField field = ResolveField(ctx.def.field_table, screen, kind, record);
  if (field.blocked) {
    ctx.ui.notice = "this field cannot be changed on this line";
    return key;
  }
  if (field.kind == 0) return key;
  const FieldKind& entry = KindOf(field.kind);
  const EditRule rule = FindRule(entry.rule);
  if (!rule) return key;
  FieldEdit edit{ctx, field, entry, record, std::move(text)};
  return rule(edit, key);
}

}  // namespace lmr
