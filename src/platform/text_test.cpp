/*
 * Runs whole texts through SplitLines and LineReader, which must agree, and checks what StripBom
 * and TrimBlanks leave.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace lmr {
namespace {

TEST(Text, LinesEndInLfCrLfOrALoneCr) {
  // CR LF is one end but CR CR is two, so "a\r\rb" has an empty line in the middle. An end at the
  // very end of the text starts no further line.
  const struct {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"# h\rkey = X\rkey = Y\r", {"# h", "key = X", "key = Y"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb\r", {"a", "", "b"}},
      {"a\nb\nc\rd", {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    // One at a time, the same lines, and nothing left after the last.
    LineReader reader(c.text);
    std::string_view line;
    for (std::string_view expected : c.lines) {
      ASSERT_TRUE(reader.Next(line)) << c.text;
      EXPECT_EQ(line, expected) << c.text;
    }
    EXPECT_FALSE(reader.Next(line)) << c.text;
    EXPECT_TRUE(reader.Rest().empty()) << c.text;
  }
}

TEST(Text, TheByteOrderMarkAndSurroundingBlanksGo) {
  EXPECT_EQ(StripBom("\xEF\xBB\xBFkey"), "key");
  // Only a mark at the very start is dropped.
  EXPECT_EQ(StripBom("key\xEF\xBB\xBF"), "key\xEF\xBB\xBF");
  EXPECT_EQ(TrimBlanks(" \t a b \t"), "a b");
  // The given set replaces the default one: the tab stays and only the space at the end goes.
  EXPECT_EQ(TrimBlanks("\t a ", " "), "\t a");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace lmr
