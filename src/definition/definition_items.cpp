#include "definition/definition_items.h"

#include <algorithm>

#include "definition/definition.h"

namespace lmr {
namespace {

size_t LineEndLength(const ItemReader& r) {
  if (r.pos < r.text.size() && r.text[r.pos] == '\n') return 1;
  if (r.text.substr(r.pos, 2) == "\r\n") return 2;
  return 0;
}

bool AtItemEnd(const ItemReader& r, bool blank_ends) {
  if (r.pos >= r.text.size()) return true;
  char c = r.text[r.pos];
  return c == ',' || (blank_ends && c == ' ') || LineEndLength(r) > 0;
}

// The line holding `at`; the end of a text closed by a line end counts as
// its last line.
int LineOf(std::string_view text, size_t at) {
  if (at >= text.size() && !text.empty() && text.back() == '\n') at = text.size() - 1;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

[[noreturn]] void Fault(const ItemReader& r, size_t at, const std::string& message) {
  throw DefinitionFault(std::string(r.file_name) + ":" + std::to_string(LineOf(r.text, at)) + ": " +
                        message);
}

void SkipBlanksAndLineEnds(ItemReader& r) {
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
void SkipSeparator(ItemReader& r) {
  while (r.pos < r.text.size() && r.text[r.pos] == ' ') ++r.pos;
  if (r.pos < r.text.size() && r.text[r.pos] == ',') {
    ++r.pos;
  } else {
    r.pos += LineEndLength(r);
  }
}

void StartItem(ItemReader& r, const std::string& what) {
  SkipBlanksAndLineEnds(r);
  if (r.pos >= r.text.size()) Fault(r, r.pos, "file ends before " + what);
}

std::string Found(std::string_view token) {
  return ", found \"" + std::string(token) + "\"";
}

}  // namespace

int16_t ReadInteger(ItemReader& r, const std::string& what) {
  StartItem(r, what);
  size_t start = r.pos;
  while (!AtItemEnd(r, true)) ++r.pos;
  std::string_view token = r.text.substr(start, r.pos - start);
  std::string_view digits = token;
  bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    Fault(r, start, "expected an integer for " + what + Found(token));
  }
  int32_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > 32768) break;
  }
  if (negative) value = -value;
  if (value < INT16_MIN || value > INT16_MAX) {
    Fault(r, start, "expected an integer from -32768 to 32767 for " + what + Found(token));
  }
  SkipSeparator(r);
  return static_cast<int16_t>(value);
}

int16_t ReadCount(ItemReader& r, const std::string& what) {
  SkipBlanksAndLineEnds(r);
  size_t start = r.pos;
  int16_t value = ReadInteger(r, what);
  if (value < 1) {
    Fault(r, start, "expected a count of at least 1 for " + what + Found(std::to_string(value)));
  }
  return value;
}

int16_t ReadIndex(ItemReader& r, const std::string& what, int lo, int hi) {
  SkipBlanksAndLineEnds(r);
  size_t start = r.pos;
  int16_t value = ReadInteger(r, what);
  if (value < lo || value > hi) {
    Fault(r, start,
          "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + " for " +
              what + Found(std::to_string(value)));
  }
  return value;
}

std::string ReadString(ItemReader& r, const std::string& what) {
  StartItem(r, what);
  std::string value;
  if (r.text[r.pos] == '"') {
    size_t close = r.text.find('"', r.pos + 1);
    if (close == std::string_view::npos) {
      Fault(r, r.pos, "expected a closing double quote for " + what);
    }
    value = r.text.substr(r.pos + 1, close - r.pos - 1);
    r.pos = close + 1;
  } else {
    size_t start = r.pos;
    while (!AtItemEnd(r, false)) ++r.pos;
    value = r.text.substr(start, r.pos - start);
    value.erase(value.find_last_not_of(' ') + 1);
  }
  SkipSeparator(r);
  return value;
}

std::string ReadFixed(ItemReader& r, int width, const std::string& what) {
  std::string value = ReadString(r, what);
  value.resize(static_cast<size_t>(width), ' ');
  return value;
}

std::string ReadLineItem(ItemReader& r, const std::string& what) {
  if (r.pos >= r.text.size()) Fault(r, r.pos, "file ends before " + what);
  size_t start = r.pos;
  while (r.pos < r.text.size() && LineEndLength(r) == 0) ++r.pos;
  std::string value(r.text.substr(start, r.pos - start));
  r.pos += LineEndLength(r);
  return value;
}

}  // namespace lmr
