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
};

// Every reader names the item it reads in `what` ("ScreenField 2 Width of
// screen 1") and throws DefinitionFault when the item is missing or bad.
int16_t ReadInteger(ItemReader& reader, const ItemName& what);
// An integer of at least 1.
int16_t ReadCount(ItemReader& reader, const ItemName& what);
// An integer from lo to hi: an index into another table of the file.
int16_t ReadIndex(ItemReader& reader, const ItemName& what, int lo, int hi);
// Unquoted strings lose their trailing blanks: fixed-width items are padded
// anyway, and texts that need blanks at the end are written quoted.
std::string ReadString(ItemReader& reader, const ItemName& what);
std::string ReadFixed(ItemReader& reader, int width, const ItemName& what);
std::string ReadLineItem(ItemReader& reader, const ItemName& what);

// A token of the file as a fault line shows it: bytes outside printable
// ASCII as \xNN, quote and backslash escaped, cut after 32 bytes with the
// length added.
std::string ShownToken(std::string_view token);

}  // namespace lmr
