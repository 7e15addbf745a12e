/*
 * Checks that written records parse back unchanged, that line numbers stay right and that cells
 * are guarded against being read as formulas.
 */
#include "platform/csv.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(Csv, QuotesWhatNeedsIt) {
  const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", "", "two\nlines"};
  const std::string line = CsvLine(fields);
  EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",,\"two\nlines\"\r\n");
  const std::vector<CsvRecord> records = ParseCsv("# note\n\n" + line + "x,y\n", true);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].fields, fields);
  EXPECT_EQ(records[0].line, 3);
  EXPECT_EQ(records[1].fields, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(records[1].line, 5);
}

TEST(Csv, EveryKindOfLineEndEndsARecord) {
  for (const char* end : {"\n", "\r\n", "\r"}) {
    const std::string e = end;
    const std::vector<CsvRecord> records =
        ParseCsv("# note" + e + "a,b" + e + e + "\"x" + e + "y\",z" + e + "c" + e, true);
    ASSERT_EQ(records.size(), 3u) << e.size();
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(records[1].fields, (std::vector<std::string>{"x" + e + "y", "z"}));
    EXPECT_EQ(records[1].line, 4);
    EXPECT_EQ(records[2].fields, std::vector<std::string>{"c"});
    EXPECT_EQ(records[2].line, 6);
  }
}

TEST(Csv, ATextCellIsNeverAFormulaAndReadsBack) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {{"=HYPERLINK(1)", "'=HYPERLINK(1)"},
               {"+1", "'+1"},
               {"-RPT", "'-RPT"},
               {"@SUM", "'@SUM"},
               {"PUMP", "PUMP"},
               {"'quoted", "'quoted"},
               {"", ""}};
  // "'quoted" must pass both ways untouched, because no formula character follows its quote.
  for (const auto& c : cases) {
    EXPECT_EQ(FormulaSafe(c.text), c.cell);
    EXPECT_EQ(TextFromCell(FormulaSafe(c.text)), c.text);
  }
}

}  // namespace
}  // namespace lmr
