// A channel's radio values: receive and transmit frequencies and tones, the
// transmit side following a linked receive side and shown as the link mark,
// the repeater offset, and 5-tone codes.
#include <charconv>
#include <cstdio>

#include "fields/rule_row.h"
#include "fields/typed_number.h"
#include "image/frequency.h"
#include "image/radio_type.h"
#include "image/tone.h"

namespace lmr {
namespace {

// The column the link mark ends in, in a frequency and in a tone.
constexpr int kFrequencyLinkColumn = 5;
constexpr int kToneLinkColumn = 3;
// This text only words the note; ParseFrequency compares with its own 799.995 and FrequencyFacts
// spells the limit out again, so all three change together.
constexpr std::string_view kTopFrequency = "799.99500";
// The offset notes and OffsetFacts repeat this limit as text and have to follow any change.
constexpr double kTopOffsetMhz = 99.975;

// A role that LinkedRole maps to another role counts as the transmit side. The parsers use this to
// decide whether a link mark is allowed and whether a partner may have to follow.
bool IsTransmit(const FieldKind& kind) {
  return LinkedRole(kind.role) != Role::kNone;
}

bool IsLinkMark(std::string_view text) {
  return Trim(text) == kLinkMark;
}

// ---- Frequencies -----------------------------------------------------------

// The link mark, its last character in the given column, put to the field.
void LinkMark(const FieldAt& at, int column, std::string& out) {
  // Padding on the left puts the mark's end in the wanted column; Left then lays the result out
  // from the field's start.
  at.Left(out, PadLeft(column, kLinkMark));
}

void FrequencyText(const FieldAt& at, std::string& out) {
  const ResolvedField& f = at.field;
  // The link is worked out from the stored values each time the field is drawn, so a transmit
  // frequency typed equal to the receive one also appears as the mark.
  if (at.kind.role == Role::kTransmitFrequency &&
      SameFrequency(at.image(), f.address, f.length, f.bit_a)) {
    return LinkMark(at, kFrequencyLinkColumn, out);
  }
  at.Left(out, ChannelFrequencyText(at.image(), f.address, f.length));
}

// Finds the reason after SetChannelFrequency has said no. The tests go from coarse to fine, and
// the step message is what remains: "14x" fails on its characters, "145.1.2" on its points, and a
// well-formed number off the step reaches the last line.
std::string FrequencyRefused(std::string_view text) {
  const std::string typed = Trim(text);
  if (!AllCharsIn(typed, ".0123456789")) return "megahertz in digits and a point, or INHIBIT";
  if (typed.find('.') != typed.rfind('.')) return "one point only, as 145.125";
  if (FormatDecimal(typed, 3, 5, '.').empty()) return "megahertz, as 145.125";
  return "not on the 5 or 6.25 kHz step";
}

Verdict ParseFrequency(const FieldAt& at, std::string_view text) {
  const ResolvedField& f = at.field;
  CloneImage work = at.image();
  if (IsLinkMark(text)) {
    if (!IsTransmit(at.kind)) return Refused("the link mark belongs to a transmit frequency");
    // The receive side lies kPartnerDistance before the transmit side, and its frequency is copied
    // over this one. No separate link flag is written here.
    CopyFrequency(work, f.address, f.address - kPartnerDistance);
    return Stored(work);
  }
  // Must be read before the new frequency is set: afterwards the two sides differ and the link
  // could no longer be seen. Only a receive field looks for a follower.
  const bool linked =
      !IsTransmit(at.kind) && SameFrequency(work, f.address + kPartnerDistance, f.length, f.bit_a);
  if (!SetChannelFrequency(work, f.address, f.bit_a, f.bit_b, text)) {
    return Refused(FrequencyRefused(text));
  }
  // Carries the new value to the transmit side, which would otherwise keep the old frequency and
  // lose its link mark.
  if (linked) TransmitFollowsFrequency(work, f.address);
  // Builds the note only; it changes nothing in the image. INHIBIT is ruled out first, so
  // ReadNumber is not given a word. Typing 800 brings the note, 799.995 does not.
  const bool held = ToUpper(Trim(text)) != "INHIBIT" && ReadNumber(text) > 799.995;
  return Stored(work, held ? "the highest is " + std::string(kTopFrequency) : "");
}

void CoverFrequency(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, 2);  // the fifth digit ends in the high nibble of byte 3
  CoverRange(bits, f.address + 2, 4, 7);
}

std::string FrequencyFacts(const FieldKind&, const ResolvedField&, char) {
  return "0 to 799.995 MHz, 5 or 6.25 kHz step, or INHIBIT";
}

// ---- Tones ------------------------------------------------------------------

void ToneShown(const FieldAt& at, std::string& out) {
  const ResolvedField& f = at.field;
  // Like the frequency, a transmit tone equal to its receive partner is shown as the link mark
  // instead of its own text.
  if (at.kind.role == Role::kTransmitTone && SameTone(at.image(), f.address)) {
    return LinkMark(at, kToneLinkColumn, out);
  }
  at.Left(out,
          ToneText(at.image(), f.address, f.bit_a, f.bit_b, f.bit_c, at.radio_type(), at.width));
}

// A tone in tenths of a hertz, or -1.
int Tenths(std::string_view text) {
  const std::string t = Trim(text);
  const size_t point = t.find('.');
  // Exactly one point is required, which keeps DCS codes and plain integers out.
  if (point == std::string::npos || t.find('.', point + 1) != std::string::npos) return -1;
  // A zero is supplied when nothing follows the point, so "67." and "67.0" both give 670.
  const std::string digits = t.substr(0, point) + (t.substr(point + 1) + "0").substr(0, 1);
  // More than one digit after the point is rejected, not rounded: "67.05" gives -1.
  if (t.size() - point > 2 || digits.empty() || !AllCharsIn(digits, "0123456789")) return -1;
  int n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return n;
}

// "not a CTCSS tone; the nearest are 67.0 and 69.3".
std::string NotATone(std::string_view text) {
  const std::string& list = ToneList();
  const int tenths = Tenths(text);
  std::string below, above;
  // The list is made of five-character slots, and the first is skipped because it is not a tone.
  // For 68.0 the loop puts 67.0 in below, then 69.3 in above, and stops. A text that gave -1 skips
  // the loop altogether.
  for (size_t at = 5; tenths >= 0 && at + 5 <= list.size(); at += 5) {
    const std::string tone = Trim(list.substr(at, 5));
    (Tenths(tone) < tenths ? below : above) = tone;
    // The list has to be in ascending order, as the first tone not below the typed one ends the
    // search.
    if (!above.empty()) break;
  }
  const std::string why = "not a CTCSS tone";
  if (tenths < 0) return why + "; Enter shows the list";
  // One side stays empty when the typed tone lies beyond an end of the list: 60.0 names only the
  // lowest tone, 300.0 only the highest.
  if (below.empty()) return why + "; the lowest is " + above;
  if (above.empty()) return why + "; the highest is " + below;
  return why + "; the nearest are " + below + " and " + above;
}

// Called after SetTone has refused the text. A point marks it as meant for a tone; without one,
// the advice depends on whether the radio takes DCS codes. On a radio without them, "100" is
// answered with "100.0" as the example.
std::string ToneRefused(std::string_view text, char radio_type) {
  const std::string typed = ToUpper(Trim(text));
  if (typed.find('.') != std::string::npos) return NotATone(typed);
  if (!AllowsDcs(radio_type)) return "a tone is typed with its point, as " + typed + ".0";
  if (typed.find_first_of("NI") != std::string::npos) {
    return "a DCS code is three digits 0-7, then N or I";
  }
  return "a tone is typed with its point, as " + typed + ".0";
}

Verdict ParseTone(const FieldAt& at, std::string_view text) {
  const ResolvedField& f = at.field;
  CloneImage work = at.image();
  if (IsLinkMark(text)) {
    if (!IsTransmit(at.kind)) return Refused("the link mark belongs to a transmit tone");
    // Takes the tone from the receive side, kPartnerDistance lower, as ParseFrequency does for
    // frequencies.
    CopyTone(work, f.address, f.address - kPartnerDistance);
    return Stored(work);
  }
  const std::string upper = ToUpper(text);
  // Lets through only the characters of tones, OFF and DCS codes, so ToneRefused needs no case for
  // other letters.
  if (!AllCharsIn(ReplaceAll(upper, " ", ""), ".0123456789OFNI")) {
    return Refused("a tone (67.0), OFF, or a DCS code (023N)");
  }
  // Read before SetTone changes the receive tone, since the comparison would no longer show that
  // the transmit side was linked.
  const bool linked = !IsTransmit(at.kind) && SameTone(work, f.address + kPartnerDistance);
  if (!SetTone(work, f.address, f.bit_a, f.bit_b, upper, at.radio_type())) {
    return Refused(ToneRefused(text, at.radio_type()));
  }
  if (linked) TransmitFollowsTone(work, f.address);
  return Stored(work);
}

void CoverTone(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverRange(bits, f.address, 0, 3);  // the tone word starts in the low nibble
  CoverBytes(bits, f.address + 1, 1);
}

std::string ToneFacts(const FieldKind&, const ResolvedField&, char radio_type) {
  // The count leaves out the list's first slot, the same one NotATone skips.
  std::string facts =
      "OFF, " + std::to_string(ToneList().size() / 5 - 1) + " tones 67.0 to 254.1 Hz";
  if (AllowsDcs(radio_type)) facts += ", DCS codes 000N to 777I";
  return facts;
}

// ---- Offset ----------------------------------------------------------------

void OffsetShown(const FieldAt& at, std::string& out) {
  // Appended as it comes, without the field's alignment helpers, so the text has to fill the
  // field's width already.
  out += OffsetText(at.image(), at.field.address, at.field.length);
}

Verdict ParseOffset(const FieldAt& at, std::string_view text) {
  const std::string typed = Trim(text);
  if (!AllCharsIn(ReplaceAll(typed, " ", ""), "-+.0123456789") || typed.empty()) {
    return Refused("megahertz with a sign, as -0.6");
  }
  CloneImage work = at.image();
  if (!SetOffset(work, at.field.address, text)) {
    // Separates a readable number off the step from a malformed one: "0.03" gets the 0.025
    // message, "1.2.3" or a lone sign gets the example. With no point at all both searches return
    // npos and are equal, so "7" counts as readable.
    const bool number = typed.find('.') == typed.rfind('.') &&
                        typed.find_first_of("0123456789") != std::string::npos;
    return Refused(number ? "the offset is a multiple of 0.025 MHz"
                          : "megahertz with a sign, as -0.6");
  }
  const double mhz = ReadNumber(typed);
  // Reached only after SetOffset has accepted the text; the comparisons pick the note and leave
  // the stored offset alone.
  if (mhz > kTopOffsetMhz) return Stored(work, "the highest is 99.97500");
  if (mhz < -kTopOffsetMhz) return Stored(work, "the lowest is -99.97500");
  return Stored(work);
}

void CoverWholeField(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, f.length);
}

std::string OffsetFacts(const FieldKind&, const ResolvedField&, char) {
  return "-99.975 to 99.975 MHz in steps of 0.025";
}

// ---- 5-tone codes ------------------------------------------------------------

void CodeShown(const FieldAt& at, std::string& out) {
  at.Left(out, CodeText(at.image(), at.field.address));
}

Verdict ParseCode(const FieldAt& at, std::string_view text) {
  CloneImage work = at.image();
  // SetCode decides whether the text is a code; on failure the working image is dropped and only
  // the message goes back.
  if (!SetCode(work, at.field.address, text)) {
    return Refused("up to seven digits 0-9 and A-E; * or G is the group digit");
  }
  return Stored(work);
}

void CoverCode(const ResolvedField& f, const FieldKind&, int, BitList& bits) {
  CoverBytes(bits, f.address, 3);  // the eighth digit belongs to other data
  CoverRange(bits, f.address + 3, 4, 7);
}

// A code shows the group digit as "*": the digit's nibble is shown by every code.
void ReadsGroupDigit(const ResolvedField&, const FieldKind&, int, BitList& bits) {
  // Marks a nibble the code depends on but does not own, which is why it is kept apart from
  // CoverCode: a change of the group digit alters what codes with "*" stand for.
  CoverRange(bits, kGroupDigitAddress, 4, 7);
}

std::string CodeFacts(const FieldKind&, const ResolvedField&, char) {
  return "up to 7 digits 0-9, A-E; * is the group digit";
}

// Only the code row fills the last column, for bits that are read but not written; the other rows
// leave it at its default.
constexpr RuleRow kRows[] = {
    {Rule::kFrequency, FrequencyText, ParseFrequency, CoverFrequency, nullptr, FrequencyFacts},
    {Rule::kTone, ToneShown, ParseTone, CoverTone, nullptr, ToneFacts},
    {Rule::kOffset, OffsetShown, ParseOffset, CoverWholeField, nullptr, OffsetFacts},
    {Rule::kCode, CodeShown, ParseCode, CoverCode, nullptr, CodeFacts, ReadsGroupDigit},
};

}  // namespace

std::span<const RuleRow> RadioRows() {
  return kRows;
}

}  // namespace lmr
