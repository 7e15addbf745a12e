/*
 * Reads CSV text into rows that remember the line they start on, and writes cells back as one
 * line, quoted where needed.
 */
#include "fleet/csv.h"

namespace lmr {

// On failure error is set and rows keeps those read before the fault.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
  rows.clear();
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first cell.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int line = 1;
  size_t at = 0;
  while (at < text.size()) {
    CsvRow row;
    row.line = line;
    std::string cell;
    bool blank = true;  // nothing but the line end so far
    for (;;) {
      if (at < text.size() && text[at] == '"') {
        int opened = line;
        blank = false;
        ++at;
        for (;;) {
          if (at >= text.size()) {
            error = std::to_string(opened) + ": a quoted cell is never closed";
            return false;
          }
          char ch = text[at++];
          if (ch == '"') {
            // A doubled quote stands for one: "a""b" reads as a"b.
            if (at < text.size() && text[at] == '"') {
              cell += '"';
              ++at;
              continue;
            }
            break;
          }
          // Line ends inside quotes count too, or later rows would report wrong line numbers.
          if (ch == '\n') ++line;
          cell += ch;
        }
      }
      // Unquoted text up to the next comma or line end (also after a quote).
      while (at < text.size() && text[at] != ',' && text[at] != '\n') {
        // A CR is dropped only as part of a line end, without clearing blank, so an empty CR LF
        // line is still skipped.
        if (!(text[at] == '\r' && (at + 1 == text.size() || text[at + 1] == '\n'))) {
          cell += text[at];
          blank = false;
        }
        ++at;
      }
      row.cells.push_back(std::move(cell));
      cell.clear();
      if (at < text.size() && text[at] == ',') {
        // A lone comma makes a row of two empty cells.
        blank = false;
        ++at;
        continue;
      }
      break;
    }
    if (at < text.size()) ++at;  // the line end
    ++line;
    if (!blank) rows.push_back(std::move(row));
  }
  return true;
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& cell = cells[i];
    bool quote = cell.find_first_of(",\"\r\n") != std::string::npos ||
                 (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quote) {
      line += cell;
      continue;
    }
    line += '"';
    for (char ch : cell) {
      if (ch == '"') line += '"';
      line += ch;
    }
    line += '"';
  }
  return line + "\n";
}

}  // namespace lmr
