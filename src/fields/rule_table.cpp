/*
 * Turns a field into its shown text, a parse verdict or its facts by looking up the row of its
 * kind's rule and calling the function there. The calls by kind number resolve the field first,
 * and a blocked field is answered before any row is reached. The rows come from four groups and
 * are gathered once, on the first look-up, into an array indexed by rule.
 */
#include <algorithm>
#include <array>

#include "fields/rule_row.h"

namespace lmr {
namespace {

void ShowsNothing(const FieldAt&, std::string&) {}

Verdict TakesNothing(const FieldAt&, std::string_view) {
  return Refused("this field cannot be changed");
}

void CoversNothing(const ResolvedField&, const FieldKind&, int, BitList&) {}

// format and parse are called without a null test, so even the empty row needs real functions;
// facts may be null, as FieldFacts tests it.
constexpr RuleRow kNoRule{Rule::kNone, ShowsNothing, TakesNothing, CoversNothing, nullptr, nullptr};

// Rests on kBitRowFlags being the highest rule, because Build indexes by rule with no range test.
constexpr int kRules = static_cast<int>(Rule::kBitRowFlags) + 1;

// Out of line, so that RowOf's usual path is a look-up.
[[gnu::noinline]] std::array<const RuleRow*, kRules> Build() {
  std::array<const RuleRow*, kRules> rows;
  rows.fill(&kNoRule);
  for (std::span<const RuleRow> group : {RadioRows(), NumberRows(), ListRows(), TextRows()}) {
    for (const RuleRow& row : group) {
      const int r = static_cast<int>(row.rule);
      // The first row of a rule wins. Only its address is kept, so the groups must return rows
      // that live as long as the program.
      if (rows[r] == &kNoRule) rows[r] = &row;
    }
  }
  return rows;
}

FieldAt At(const FieldSource& source, const ResolvedField& field, int record, int width) {
  const FieldKind& kind = KindOf(field.kind);
  // The result holds references to source and field, so both must outlive it.
  return {source, field, kind, RowOf(kind.rule), record, kind.width > 0 ? kind.width : width};
}

}  // namespace

const RuleRow& RowOf(Rule rule) {
  static const std::array<const RuleRow*, kRules> rows = Build();
  const int r = static_cast<int>(rule);
  return r >= 0 && r < kRules ? *rows[r] : kNoRule;
}

Verdict Refused(std::string reason) {
  Verdict v;
  v.reason = std::move(reason);
  return v;
}

Verdict Stored(CloneImage image, std::string note) {
  return {true, std::move(image), std::move(note)};
}

FieldText FormatField(const FieldSource& source, int kind, int record, int width) {
  FieldText shown;
  shown.width = AppendFieldText(source, kind, record, width, shown.text);
  return shown;
}

int AppendFieldText(const FieldSource& source, int kind, int record, int width, std::string& out) {
  return AppendResolvedText(source, ResolveField(source.table, source.screen_code, kind, record),
                            record, width, out);
}

int AppendResolvedText(const FieldSource& source, const ResolvedField& field, int record, int width,
                       std::string& out) {
  if (field.blocked) {
    // Dashes take the caller's width, even for a kind that fixes its own.
    out.append(std::max(width, 0), '-');
    return width;
  }
  const FieldAt at = At(source, field, record, width);
  at.row.format(at, out);
  return at.width;
}

Verdict ParseField(const FieldSource& source, int kind, int record, std::string_view text) {
  return ParseResolved(source, ResolveField(source.table, source.screen_code, kind, record), record,
                       text);
}

Verdict ParseResolved(const FieldSource& source, const ResolvedField& field, int record,
                      std::string_view text) {
  if (field.blocked) return Refused("this field cannot be changed on this line");
  // There is no display width when parsing, so the field's length stands in unless the kind fixes
  // one.
  const FieldAt at = At(source, field, record, field.length);
  return at.row.parse(at, text);
}

std::string FieldFacts(const FieldSource& source, int kind, int record) {
  const ResolvedField field = ResolveField(source.table, source.screen_code, kind, record);
  if (field.blocked) return "";
  const FieldKind& k = KindOf(field.kind);
  const RuleRow& row = RowOf(k.rule);
  return row.facts ? row.facts(k, field, source.radio_type) : "";
}

}  // namespace lmr
