// The four item kinds of the definition file, read one after another from
// its text: integers, strings, fixed-width strings and line items. Line ends
// are CR LF or a bare LF; every other byte passes through untouched, but a
// byte-order mark before the first item and a NUL byte in a text are faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lmr {

// One part of an item's name: a text, followed by a number when it has one.
struct ItemNamePart {
  ItemNamePart() = default;
  ItemNamePart(const char* t) : text(t) {}
  ItemNamePart(std::string_view t) : text(t) {}
  ItemNamePart(std::string_view t, int n) : text(t), number(n), numbered(true) {}
  std::string_view text;
  int number = 0;
  bool numbered = false;
};

// The name of an item for its faults ("ScreenField 2 Width of screen 1"):
// up to four parts, each a text and maybe a number, joined only when a fault
// names it. The texts must outlive it.
class ItemName {
 public:
  using Part = ItemNamePart;
  ItemName(const std::string& name) : parts_{Part(name)} {}  // a whole name
  ItemName(const char* name) : parts_{Part(name)} {}         // a whole name
  ItemName(Part a, Part b, Part c = {}, Part d = {}) : parts_{a, b, c, d} {}
  std::string Text() const;

 private:
  Part parts_[4];
};

struct ItemReader {
  std::string_view text;
  std::string_view file_name;  // names the file in faults
  size_t pos = 0;
  // Text items look for a NUL byte of their own only when the text has one.
  bool holds_nul = text.find('\0') != std::string_view::npos;
};

// The common form of an integer item, read without the general reader's
// checks: an optional minus and one to four digits right at the reader's
// place, closed by a comma or a line end. Anything else (and any item in the
// text's last bytes) gives false and leaves the reader where it was, for the
// readers below to read or report.
inline bool ReadPlainInteger(ItemReader& r, int16_t& value) {
  const char* p = r.text.data() + r.pos;
  // Near the end of the text the general reader reads it: below, p moves at
  // most five bytes and a line end is looked at two bytes past that.
  if (r.text.size() - r.pos < 7) return false;
  const bool negative = *p == '-';
  if (negative) ++p;
  const auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
  if (digit(*p) > 9) return false;
  int n = static_cast<int>(digit(*p++));
  for (int more = 0; more < 3 && digit(*p) <= 9; ++more) n = n * 10 + static_cast<int>(digit(*p++));
  if (*p == ',' || *p == '\n') {
    ++p;
  } else if (*p == '\r' && p[1] == '\n') {
    p += 2;
  } else {
    return false;  // a fifth digit, a blank, anything else
  }
  value = static_cast<int16_t>(negative ? -n : n);
  r.pos = static_cast<size_t>(p - r.text.data());
  return true;
}

// Every reader names the item it reads in `what` ("ScreenField 2 Width of
// screen 1") and throws DefinitionFault when the item is missing or bad.
int16_t ReadInteger(ItemReader& reader, const ItemName& what);
// An integer of at least 1.
int16_t ReadCount(ItemReader& reader, const ItemName& what);
// An integer from lo to hi: an index into another table of the file.
int16_t ReadIndex(ItemReader& reader, const ItemName& what, int lo, int hi);
// A string item as it stands in the reader's text. Unquoted strings lose
// their trailing blanks: fixed-width items are padded anyway, and texts that
// need blanks at the end are written quoted.
std::string_view ReadString(ItemReader& reader, const ItemName& what);
// The same cut or padded with blanks to width.
std::string ReadFixed(ItemReader& reader, int width, const ItemName& what);
std::string ReadLineItem(ItemReader& reader, const ItemName& what);

// A token of the file as a fault line shows it: bytes outside printable
// ASCII as \xNN, quote and backslash escaped, cut after 32 bytes with the
// length added.
std::string ShownToken(std::string_view token);

}  // namespace lmr
