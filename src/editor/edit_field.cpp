#include "editor/edit_field.h"

#include "editor/rules.h"

namespace lmr {

namespace {

EditRule FindRule(Rule rule) {
  for (EditRule (*group)(Rule) : {RadioRule, CodeRule, NumberRule, ListRule}) {
    if (EditRule edit = group(rule)) return edit;
  }
  return nullptr;
}

}  // namespace

KeyCode EditField(EditContext& ctx, int kind, int record, std::string text, KeyCode key) {
  const int screen = ActiveCode(ctx.ui);
  if (screen == 66 && !ctx.ui.reserve_mode) return key;
  const ResolvedField field = ResolveField(ctx.def.field_table, screen, kind, record);
  if (field.blocked || field.kind == 0) return key;
  const FieldKind& entry = KindOf(field.kind);
  const EditRule rule = FindRule(entry.rule);
  if (!rule) return key;
  FieldEdit edit{ctx, field, entry, record, std::move(text)};
  return rule(edit, key);
}

}  // namespace lmr
