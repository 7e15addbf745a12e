// The lines of an edit screen: its records, whose contents are the image
// bits that the screen's fields of that record cover. Lines are copied,
// pasted, inserted, deleted and set at once here, on the image alone; the
// numbers that point to a moved line (field kinds with `lines_of`) follow it.
// Works on any screen of any definition: a field moves with its line when
// it has the same kind on every record and bits of its own on each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "definition/definition.h"
#include "image/clone_image.h"

namespace lmr {

using Bits = std::vector<std::pair<int, int>>;  // (address, bit)

struct LineLayout {
  int code = 0;
  int count = 0;  // records
  // For each screen field (0-based), the bits it covers on each record;
  // empty for a field that does not move with its line, and on a record
  // where the field is blocked.
  std::vector<std::vector<Bits>> bits;
  bool HasLines() const;
};

LineLayout LinesOf(const Definition& def, int code);

// A line's contents: the values of its bits, field after field.
using LineBits = std::vector<std::vector<uint8_t>>;

struct Clipboard {
  int code = 0;  // the screen the lines came from
  std::vector<LineBits> lines;
};

LineBits ReadLine(const LineLayout& layout, const CloneImage& image, int record);
// Writes each field whose bits match the line's in number.
void WriteLine(const LineLayout& layout, CloneImage& image, int record, const LineBits& line);
// A blank line: the last record of blank, the definition's default image
// (whose first records may hold a setup of their own).
LineBits BlankLine(const LineLayout& layout, const CloneImage& blank);
// Whether the record differs from a blank line.
bool LineInUse(const LineLayout& layout, const CloneImage& image, const CloneImage& blank,
               int record);

// What an operation did, or why it did nothing.
struct LineResult {
  std::string refusal;  // empty: done
  int followed = 0;     // numbers that followed their moved line
};

// Records are 0-based; labels name lines in refusals (the screen's row
// labels, 1-based numbers where it has none).
std::vector<LineBits> CopyLines(const LineLayout& layout, const CloneImage& image, int first,
                                int last);
LineResult PasteLines(const Definition& def, const LineLayout& layout, CloneImage& image,
                      const Clipboard& clipboard, int at);
// A blank line at record at; the lines below move
// down. Refused while the last line is in use.
LineResult InsertLine(const Definition& def, const LineLayout& layout, CloneImage& image,
                      const CloneImage& blank, int at);
// Deletes records first..last; the lines below move up and blank lines fill
// the end.
LineResult DeleteLines(const Definition& def, const LineLayout& layout, CloneImage& image,
                       const CloneImage& blank, int first, int last);
// text stored into field kind (as the screen names it) of each record, as
// if typed there; the records that refuse it, with why, are left as they
// were.
std::vector<std::pair<int, std::string>> SetOnLines(const Definition& def, int code,
                                                    CloneImage& image, int kind,
                                                    const std::vector<int>& records,
                                                    std::string_view text);

// The label of a record: its row label without frame and blanks.
std::string LineLabel(const Definition& def, int code, int record);
// "line 05" or "lines 05-07".
std::string LinesText(const Definition& def, int code, int first, int last);

}  // namespace lmr
