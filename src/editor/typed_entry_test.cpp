/*
 * Pins down, with tables of inputs and results, how typed text becomes a number, how three
 * roundings treat fractions, and which keys commit a typed entry. Blanks are dropped even between
 * digits, so "1 2" reads as 12, and reading stops at the first character that cannot continue the
 * number.
 */
#include "editor/typed_entry.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(ReadNumber, ReadsLikeADecimalLiteral) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},        {"1 2", 12},   {" 12.5 ", 12.5}, {"-3", -3},  {"+4", 4},
      {"1.2.3", 1.2}, {"12abc", 12}, {".", 0},         {".5", 0.5}, {"5.", 5},
      {"\t7\n", 7},   {"--1", 0},    {"1-2", 1},       {"OFF", 0},  {"0.1234", 0.1234},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << c.text;
}

TEST(Roundings, EachRoundsItsOwnWay) {
  const struct {
    double x;
    // 2.5 tells the two tie rules apart (3 against 2), while 3.5 gives 4 under both. 1e300 has to
    // come back as 1000000000, since it does not fit int64_t.
    int64_t half_up, half_even, upward;
  } cases[] = {
      {2.5, 3, 2, 3}, {3.5, 4, 4, 4}, {2.4, 2, 2, 3},   {2.6, 3, 3, 3},
      {0.5, 1, 0, 1}, {3.0, 3, 3, 3}, {0.075, 0, 0, 1}, {1e300, 1000000000, 1000000000, 1000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfUp(c.x), c.half_up) << c.x;
    EXPECT_EQ(RoundEven(c.x), c.half_even) << c.x;
    EXPECT_EQ(RoundUpward(c.x), c.upward) << c.x;
  }
}

TEST(CommitKeys, EnterSpaceBackspaceOrACharacterOfTheItem) {
  EXPECT_TRUE(CommitKeys(KeyEnter, "OFF"));
  EXPECT_TRUE(CommitKeys(KeySpace, "OFF"));
  EXPECT_TRUE(CommitKeys(KeyBackspace, "OFF"));
  EXPECT_TRUE(CommitKeys("o", "ON "));
  EXPECT_FALSE(CommitKeys("x", "ON "));
  EXPECT_FALSE(CommitKeys(KeyEsc, "ON "));
  EXPECT_FALSE(CommitKeys(KeyTab, "ON "));
  EXPECT_FALSE(CommitKeys("", "ON "));
}

}  // namespace
}  // namespace lmr
