// Free texts (names, messages) with their in-use flags, and the channel name.
#include "fields/rule_row.h"

namespace lmr {
namespace {

bool InUse(const FieldAt& at) {
  const FixedBit* flag = at.kind.flag;
  if (!flag) return true;
  return at.BitOf(flag->bit, flag->AddressFor(at.record)) == (at.kind.flag_set_in_use ? 1 : 0);
}

void TextShown(const FieldAt& at, std::string& out) {
  if (InUse(at)) {
    at.Left(out, at.View());
  } else {
    at.Row(out, ' ');
  }
}

// A text longer than the field is refused, never cut.
Verdict ParseText(const FieldAt& at, std::string_view text) {
  const int length = at.field.length;
  if (static_cast<int>(TrimRight(text).size()) > length) {
    return Refused("longer than the field's " + std::to_string(length) + " characters");
  }
  CloneImage work = at.image();
  const std::string padded =
      PadRight(length, text.substr(0, std::min<size_t>(text.size(), length)));
  const FixedBit* flag = at.kind.flag;
  if (!flag) {
    WriteBytes(work, at.field.address, padded);
    return Stored(work);
  }
  // A blank text switches the text off and keeps the one stored.
  const bool in_use = !Trim(text).empty();
  if (in_use) WriteBytes(work, at.field.address, padded);
  const auto write = at.kind.flag_set_in_use ? WriteBit : WriteBitInverted;
  write(work, flag->bit, flag->AddressFor(at.record), in_use ? 1 : 0);
  return Stored(work);
}

void CoverText(const ResolvedField& f, const FieldKind& k, int record, BitList& bits) {
  CoverBytes(bits, f.address, f.length);
  if (k.flag) CoverBit(bits, k.flag->AddressFor(record), k.flag->bit);
}

std::string TextFacts(const FieldKind& k, const ResolvedField& f, char) {
  std::string facts = "up to " + std::to_string(f.length) + " characters";
  if (k.flag) facts += "; a blank text is switched off";
  return facts;
}

constexpr RuleRow kRows[] = {
    {Rule::kText, TextShown, ParseText, CoverText, nullptr, TextFacts},
    {Rule::kChannelName, TextShown, ParseText, CoverText, nullptr, TextFacts},
};

}  // namespace

std::span<const RuleRow> TextRows() {
  return kRows;
}

}  // namespace lmr
