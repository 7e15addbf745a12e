/*
 * Reads a field of the clone image as text and stores text back into it. Reading formats the
 * field, cuts trailing blanks and reduces a link mark to its bare form, which the later
 * comparisons with kLinkMark rely on. Writing hands the text to ParseField, whose verdict carries
 * an image of its own; the caller's image is replaced only after the verdict is accepted and the
 * field shows a different value. Nothing is kept between calls, so a caller may pass in a value it
 * has already read, provided the image has not changed since.
 */
#include "settings/field_value.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "fields/field_kinds.h"
#include "fields/format.h"
#include "fields/parse.h"
#include "image/conversions.h"
#include "screen/codes.h"

namespace lmr {
namespace {

const ScreenField& FieldOf(const Definition& def, const SettingField& f) {
  return def.screens[ScreenOf(f.code)].fields[f.field];
}

FieldSource SourceOf(const Definition& def, const CloneImage& image, const SettingField& f) {
  return {image, def.field_table, def.radio_type, f.code};
}

// The result is a view into text, so the characters behind it must outlive it. Text of blanks only
// gives an empty view.
std::string_view LeftTrimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view RightTrimmed(std::string_view text) {
  // When there is no other character than a blank, npos + 1 wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The mark may stand after blanks in the field's width. A field without a partner keeps its text
// as it is, even if it reads the same.
bool IsLinkMark(const SettingField& f, std::string_view shown) {
  return f.partner >= 0 && LeftTrimmed(shown) == kLinkMark;
}

// A plain decimal number: optional sign, digits, at most one point.
std::optional<double> Number(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  // from_chars takes no plus sign, so both signs are removed here and the minus is applied at the
  // end.
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  // from_chars stops at the first character it can't use and would read "12A" as 12, so the whole
  // text is checked beforehand.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.find('.') != text.rfind('.') || text == ".") {
    return std::nullopt;
  }
  double x = 0;
  std::from_chars(text.data(), text.data() + text.size(), x);
  return negative ? -x : x;
}

// Exact, or the same value: without the blanks a right-aligned field puts
// before it, in other case (a list item), or the same number written with
// other digits (3 for 3.000).
bool SameValue(std::string_view now, std::string_view value) {
  if (now == value) return true;
  // A leading blank in the value counts as part of it, so such a value matches only exactly.
  if (value.empty() || value[0] == ' ') return false;
  const std::string_view shown = LeftTrimmed(now);
  if (ToUpper(shown) == ToUpper(value)) return true;
  const std::optional<double> a = Number(shown);
  const std::optional<double> b = Number(value);
  // Comparing doubles with == works here because equal decimals parse to the same double: "3" and
  // "3.000" both give 3.0.
  return a && b && *a == *b;
}

}  // namespace

std::string ShownText(const Definition& def, const CloneImage& image, const SettingField& f) {
  const ScreenField& field = FieldOf(def, f);
  std::string text;
  AppendFieldText(SourceOf(def, image, f), field.field_kind, f.record, field.width, text);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

namespace {

// FieldValue appended to out.
void AppendFieldValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                      int index, std::string& out) {
  const SettingField& f = model.fields[index];
  const ScreenField& field = FieldOf(def, f);
  const size_t at = out.size();
  AppendFieldText(SourceOf(def, image, f), field.field_kind, f.record, field.width, out);
  // Only the text added here may be trimmed. With "A " already in out (at is 2) and a field of
  // blanks, the search finds index 0 and would cut to length 1; the max keeps it at 2.
  out.resize(std::max(at, out.find_last_not_of(' ') + 1));
  if (IsLinkMark(f, std::string_view(out).substr(at))) {
    // Drops the blanks before the mark, so that callers can compare the value with kLinkMark
    // directly.
    out.replace(at, std::string::npos, kLinkMark);
  }
}

}  // namespace

std::string FieldValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                       int index) {
  std::string value;
  AppendFieldValue(model, def, image, index, value);
  return value;
}

bool ShowsAlready(const SettingsModel& model, const Definition& def, const CloneImage& image,
                  int index, std::string_view raw, std::string& shows) {
  const size_t at = shows.size();
  AppendFieldValue(model, def, image, index, shows);
  // shows may already hold other text; only the part from at on is this field's value.
  return std::string_view(shows).substr(at) == RightTrimmed(raw);
}

std::string LinkedValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                        int index) {
  const SettingField& f = model.fields[index];
  const std::string value = FieldValue(model, def, image, index);
  return value == kLinkMark ? FieldValue(model, def, image, f.partner) : value;
}

bool ShowsValue(const SettingsModel& model, const Definition& def, const CloneImage& image,
                int index, std::string_view raw) {
  const std::string_view value = RightTrimmed(raw);
  const std::string now = FieldValue(model, def, image, index);
  // A following transmit side matches both "<-" and the receive value it stands for; its own text
  // is tried first.
  return SameValue(now, value) ||
         (now == kLinkMark && SameValue(LinkedValue(model, def, image, index), value));
}

EntryResult EnterValue(const SettingsModel& model, const Definition& def, CloneImage& image,
                       int index, std::string_view raw) {
  return EnterValue(model, def, image, index, raw, FieldValue(model, def, image, index));
}

// before must be what FieldValue gives for the image as passed in, because it decides whether
// anything changed.
EntryResult EnterValue(const SettingsModel& model, const Definition& def, CloneImage& image,
                       int index, std::string_view raw, std::string before) {
  const std::string_view value = RightTrimmed(raw);
  if (before == value) return {true, false, "", std::move(before)};
  // A transmit side that follows gives the receive value in full as well.
  if (before == kLinkMark && LinkedValue(model, def, image, index) == value) {
    return {true, false, "", before};
  }
  const SettingField& f = model.fields[index];
  // The parsed result lives in v.image, so a refusal can return with the caller's image untouched.
  Verdict v = ParseField(SourceOf(def, image, f), FieldOf(def, f).field_kind, f.record, value);
  if (!v.accepted) return {false, false, std::move(v.reason), std::move(before)};
  // The same value spelt another way leaves the bytes as they are.
  if (v.image.bytes == image.bytes) return {true, false, std::move(v.reason), std::move(before)};
  std::string after = FieldValue(model, def, v.image, index);
  // The bytes differ here but the text does not; the new image is dropped and the entry counts as
  // no change.
  if (after == before) return {true, false, std::move(v.reason), std::move(before)};
  image = std::move(v.image);
  return {true, true, std::move(v.reason), std::move(after)};
}

std::string CanonicalValue(const SettingsModel& model, const Definition& def,
                           const CloneImage& image, int index) {
  return CanonicalValue(model, def, image, index, FieldValue(model, def, image, index));
}

std::string CanonicalValue(const SettingsModel& model, const Definition& def,
                           const CloneImage& image, int index, std::string value) {
  // trimmed points into value, which therefore must not be altered before the return.
  const std::string_view trimmed = LeftTrimmed(value);
  if (trimmed.size() == value.size() || trimmed.empty()) return value;
  // Entering the shorter text must leave the bytes as they are.
  const SettingField& f = model.fields[index];
  const Verdict v =
      ParseField(SourceOf(def, image, f), FieldOf(def, f).field_kind, f.record, trimmed);
  // An accepted entry with a note was held to a limit or rounded, so the shorter text is not a
  // faithful spelling and the full value is kept.
  return v.accepted && v.reason.empty() && v.image.bytes == image.bytes ? std::string(trimmed)
                                                                        : value;
}

}  // namespace lmr
