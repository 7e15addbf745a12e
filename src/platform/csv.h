// Comma-separated values: records of fields, quoted with '"' where a field
// holds a comma, a quote or a line end ('""' inside quotes is one quote).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lmr {

struct CsvRecord {
  int line = 0;  // 1-based line where the record starts
  std::vector<std::string> fields;
};

// The records of text; lines end in "\r\n", "\n" or "\r". Empty lines are
// skipped, and so are lines starting with "#" when skip_comments is set.
std::vector<CsvRecord> ParseCsv(std::string_view text, bool skip_comments);

// One record as a line, ended by "\r\n".
std::string CsvLine(const std::vector<std::string>& fields);

// A text cell a spreadsheet will not take for a formula: one that starts
// with =, +, -, @, a tab or a CR gets a leading "'". TextFromCell undoes it.
std::string FormulaSafe(std::string_view text);
std::string TextFromCell(std::string_view cell);

}  // namespace lmr
