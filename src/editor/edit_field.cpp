#include "editor/edit_field.h"

#include "editor/rules.h"

namespace lmr {

namespace {

Rule FindRule(int kind) {
  for (Rule (*group)(int) : {RadioRule, CodeRule, NumberRule, ListRule}) {
    if (Rule rule = group(kind)) return rule;
  }
  return nullptr;
}

}  // namespace

KeyCode EditField(EditContext& ctx, int kind, int record, std::string text, KeyCode key) {
  const int screen = ActiveCode(ctx.ui);
  if (screen == 66 && !ctx.ui.reserve_mode) return key;
  const ResolvedField field = ResolveField(ctx.def.field_table, screen, kind, record);
  if (field.blocked || field.kind == 0) return key;
  const Rule rule = FindRule(field.kind);
  if (!rule) return key;
  FieldEdit edit{ctx, field, record, std::move(text)};
  return rule(edit, key);
}

}  // namespace lmr
