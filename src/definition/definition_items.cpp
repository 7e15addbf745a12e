/*
 * Turns the definition text into integers, strings and whole lines, one item at a time. The
 * readers share one ItemReader: each takes the item at pos together with the separator behind it
 * and leaves pos at what follows, so calls must come in the order of the items. Integers and
 * strings pass through StartItem and SkipSeparator, while line items skip nothing in front. A bad
 * item ends in Fault, which turns a text offset into a line number and throws.
 */
#include "definition/definition_items.h"

#include <algorithm>
#include <cstring>

#include "definition/definition.h"

namespace lmr {
namespace {

// The scanners below run for every item of the file: they stay inline.
[[gnu::always_inline]] inline size_t LineEndLength(const ItemReader& r) {
  // A CR counts only together with the LF after it, giving 2; a lone CR gives 0 and stays part of
  // the item, so "a\rb" is one string.
  if (r.pos >= r.text.size()) return 0;
  if (r.text[r.pos] == '\n') return 1;
  return r.text[r.pos] == '\r' && r.pos + 1 < r.text.size() && r.text[r.pos + 1] == '\n' ? 2 : 0;
}

// Integers pass true for blank_ends, so "1 2" holds two items; unquoted strings pass false and
// keep their inner blanks.
[[gnu::always_inline]] inline bool AtItemEnd(const ItemReader& r, bool blank_ends) {
  if (r.pos >= r.text.size()) return true;
  const char c = r.text[r.pos];
  // Most bytes are an item's own: no line end starts above the blank.
  if (c > ' ') return c == ',';
  return (blank_ends && c == ' ') || LineEndLength(r) > 0;
}

// The line holding `at`; the end of a text closed by a line end counts as
// its last line.
int LineOf(std::string_view text, size_t at) {
  if (at >= text.size() && !text.empty() && text.back() == '\n') at = text.size() - 1;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Throws "<file>:<line>: <lead><what><tail>"; kept out of the readers' way.
[[noreturn, gnu::cold, gnu::noinline]] void Fault(const ItemReader& r, size_t at,
                                                  std::string_view lead, const ItemName& what,
                                                  std::string_view tail = {}) {
  std::string message(r.file_name);
  message += ':';
  message += std::to_string(LineOf(r.text, at));
  message += ": ";
  message += lead;
  message += what.Text();
  message += tail;
  throw DefinitionFault(message);
}

std::string Found(std::string_view token) {
  return ", found \"" + ShownToken(token) + "\"";
}

// A fault that shows the token found.
[[noreturn, gnu::cold, gnu::noinline]] void FaultFound(const ItemReader& r, size_t at,
                                                       std::string_view lead, const ItemName& what,
                                                       std::string_view token) {
  Fault(r, at, lead, what, Found(token));
}

[[gnu::always_inline]] inline void SkipBlanksAndLineEnds(ItemReader& r) {
  while (r.pos < r.text.size()) {
    if (r.text[r.pos] == ' ') {
      ++r.pos;
    } else if (size_t n = LineEndLength(r)) {
      r.pos += n;
    } else {
      break;
    }
  }
}

// Consumes the blanks and the one comma or line end that close an item.
[[gnu::always_inline]] inline void SkipSeparator(ItemReader& r) {
  while (r.pos < r.text.size() && r.text[r.pos] == ' ') ++r.pos;
  // Only one separator is taken: in "a,,b" the second comma stays, and the next string read is
  // empty.
  if (r.pos < r.text.size() && r.text[r.pos] == ',') {
    ++r.pos;
  } else {
    r.pos += LineEndLength(r);
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kShownTokenBytes = 32;

// A text editor's UTF-8 mark at the start would become part of the first item.
[[gnu::always_inline]] inline void CheckStart(const ItemReader& r, const ItemName& what) {
  if (r.pos == 0 && r.text.starts_with(kByteOrderMark)) {
    Fault(r, 0, "a UTF-8 byte-order mark before ", what, "; save the file without it");
  }
}

[[gnu::always_inline]] inline void StartItem(ItemReader& r, const ItemName& what) {
  CheckStart(r, what);
  SkipBlanksAndLineEnds(r);
  if (r.pos >= r.text.size()) Fault(r, r.pos, "file ends before ", what);
}

// A text item never holds a NUL byte; value was read from text at start.
void CheckNoNul(const ItemReader& r, size_t start, std::string_view value, const ItemName& what) {
  if (!r.holds_nul) return;
  if (size_t nul = value.find('\0'); nul != std::string_view::npos) {
    Fault(r, start + nul, "a NUL byte in ", what);
  }
}

}  // namespace

std::string ItemName::Text() const {
  std::string text;
  for (const Part& part : parts_) {
    text += part.text;
    if (part.numbered) text += std::to_string(part.number);
  }
  return text;
}

std::string ShownToken(std::string_view token) {
  std::string shown;
  // Unsigned bytes keep c >> 4 within 0 to 15, which the index into kHex needs; as a negative
  // signed char, 0xC9 would give a negative index.
  for (unsigned char c : token.substr(0, kShownTokenBytes)) {
    if (c == '\\' || c == '"') {
      shown += '\\';
      shown += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    }
  }
  if (token.size() > kShownTokenBytes) {
    shown += "... (" + std::to_string(token.size()) + " bytes)";
  }
  return shown;
}

int16_t ReadInteger(ItemReader& r, const ItemName& what) {
  StartItem(r, what);
  const std::string_view t = r.text;
  const size_t start = r.pos;
  size_t i = start;
  const bool negative = t[i] == '-';
  if (t[i] == '-' || t[i] == '+') ++i;
  const size_t digits = i;
  // Digits are added only while value is at most 32768, so it never exceeds 327689 and can't
  // overflow, however long the run of digits. The rest are still passed over.
  int32_t value = 0;
  for (; i < t.size(); ++i) {
    // A byte below '0' wraps round to a large unsigned number, so the one test below stops at
    // every byte that isn't a digit.
    const unsigned digit = static_cast<unsigned char>(t[i]) - unsigned{'0'};
    if (digit > 9) break;
    // Past the range the value only has to stay past it.
    if (value <= 32768) value = value * 10 + static_cast<int32_t>(digit);
  }
  r.pos = i;
  // The rest of the token is passed over before the fault, so that "1x" is shown whole and not
  // just its digit.
  if (i == digits || !AtItemEnd(r, true)) {
    while (!AtItemEnd(r, true)) ++r.pos;
    FaultFound(r, start, "expected an integer for ", what, t.substr(start, r.pos - start));
  }
  if (negative) value = -value;
  if (value < INT16_MIN || value > INT16_MAX) {
    FaultFound(r, start, "expected an integer from -32768 to 32767 for ", what,
               t.substr(start, r.pos - start));
  }
  SkipSeparator(r);
  return static_cast<int16_t>(value);
}

int16_t ReadCount(ItemReader& r, const ItemName& what) {
  // Moves to the item before noting start: after blank lines, a fault would otherwise name the
  // line where the gap begins, not the item's own.
  SkipBlanksAndLineEnds(r);
  size_t start = r.pos;
  int16_t value = ReadInteger(r, what);
  if (value < 1) {
    FaultFound(r, start, "expected a count of at least 1 for ", what, std::to_string(value));
  }
  return value;
}

int16_t ReadIndex(ItemReader& r, const ItemName& what, int lo, int hi) {
  SkipBlanksAndLineEnds(r);
  size_t start = r.pos;
  int16_t value = ReadInteger(r, what);
  if (value < lo || value > hi) {
    FaultFound(
        r, start,
        "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + " for ",
        what, std::to_string(value));
  }
  return value;
}

std::string_view ReadString(ItemReader& r, const ItemName& what) {
  StartItem(r, what);
  std::string_view value;
  if (const char* open = r.text.data() + r.pos; *open == '"') {
    const size_t rest = r.text.size() - r.pos - 1;
    const auto* close = static_cast<const char*>(std::memchr(open + 1, '"', rest));
    if (close == nullptr) Fault(r, r.pos, "expected a closing double quote for ", what);
    // The string runs to the next double quote, with commas and line ends inside it kept; there is
    // no escape for a quote within.
    value = std::string_view(open + 1, close);
    CheckNoNul(r, r.pos + 1, value, what);
    r.pos = static_cast<size_t>(close + 1 - r.text.data());
  } else {
    size_t start = r.pos;
    while (!AtItemEnd(r, false)) ++r.pos;
    value = r.text.substr(start, r.pos - start);
    CheckNoNul(r, start, value, what);
    // For an empty value find_last_not_of gives npos, and npos + 1 wraps to 0, so the result stays
    // empty.
    value = value.substr(0, value.find_last_not_of(' ') + 1);
  }
  SkipSeparator(r);
  return value;
}

std::string ReadFixed(ItemReader& r, int width, const ItemName& what) {
  const std::string_view value = ReadString(r, what);
  std::string fixed(static_cast<size_t>(width), ' ');
  value.substr(0, fixed.size()).copy(fixed.data(), fixed.size());
  return fixed;
}

// Unlike the other readers it skips no blanks or line ends first, so an empty line gives an empty
// string and pos moves past its line end.
std::string ReadLineItem(ItemReader& r, const ItemName& what) {
  if (r.pos >= r.text.size()) Fault(r, r.pos, "file ends before ", what);
  CheckStart(r, what);
  size_t start = r.pos;
  while (r.pos < r.text.size() && LineEndLength(r) == 0) ++r.pos;
  std::string value(r.text.substr(start, r.pos - start));
  CheckNoNul(r, start, value, what);
  r.pos += LineEndLength(r);
  return value;
}

}  // namespace lmr
