/*
 * Reads and writes comma-separated records. ParseCsv walks the text once with a single index and a
 * line counter, and CsvLine quotes fields so that ParseCsv gives them back. FormulaSafe and
 * TextFromCell work on single cells and are not called by either, so callers apply them
 * themselves.
 */
#include "platform/csv.h"

namespace lmr {
namespace {

// The characters of the line end at i: two for "\r\n", one for "\n" or a
// lone "\r" (as some spreadsheets write).
size_t LineEnd(std::string_view text, size_t i) {
  return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

}  // namespace

std::vector<CsvRecord> ParseCsv(std::string_view text, bool skip_comments) {
  std::vector<CsvRecord> records;
  size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    // A record starts here: skip empty lines and comments.
    if (text[i] == '\n' || text[i] == '\r') {
      i += LineEnd(text, i);
      ++line;
      continue;
    }
    if (skip_comments && text[i] == '#') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
      // The line end is left in place for the branch above, which steps over it and counts the
      // line.
      continue;
    }
    CsvRecord record;
    record.line = line;
    std::string field;
    bool quoted = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (quoted) {
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          // A "\r\n" inside quotes is counted once, at its "\n"; both characters stay in the
          // field.
          if (c == '\n' || (c == '\r' && LineEnd(text, i) == 1)) ++line;
          field += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        record.fields.push_back(std::move(field));
        field.clear();
      } else if (c == '\n' || c == '\r') {
        break;
      } else {
        field += c;
      }
    }
    if (i < text.size()) {
      i += LineEnd(text, i);
      ++line;
    }
    // The last field has no comma after it, so it is added here: "a," gives "a" and an empty
    // field. Text that ends without a line end still yields its record.
    record.fields.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

namespace {

bool StartsAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

}  // namespace

std::string FormulaSafe(std::string_view text) {
  return (StartsAFormula(text) ? "'" : "") + std::string(text);
}

std::string TextFromCell(std::string_view cell) {
  // The quote goes only when a formula character follows: "'+1" becomes "+1", but "'quoted" stays
  // whole.
  if (cell.size() > 1 && cell[0] == '\'' && StartsAFormula(cell.substr(1))) cell.remove_prefix(1);
  return std::string(cell);
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace lmr
