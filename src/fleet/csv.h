// Comma-separated values as spreadsheets read and write them: quoted cells
// may hold commas, quotes (doubled) and line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lmr {

struct CsvRow {
  int line = 0;  // where the row starts, from 1
  std::vector<std::string> cells;
};

// Splits text into rows; a UTF-8 byte-order mark is skipped, CR LF and LF
// both end a row, blank lines give no row. False (error naming the line)
// when a quoted cell never ends.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error);

// One row as text, line end included; cells are quoted where they need it.
std::string CsvLine(const std::vector<std::string>& cells);

}  // namespace lmr
