/*
 * Checks the help lines and hints for a few real field kinds, looking for telling fragments and
 * not whole texts, so that wording can change freely around them. Kind 0 serves as the field that
 * cannot be changed.
 */
#include "editor/field_help.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

// True when text occurs inside at least one line; it does not match across two lines.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(FieldHelp, TheKeysOfTheFieldThenThoseOfTheScreen) {
  const FieldKind& frequency = KindOf(KindWithRole(Role::kReceiveFrequency));
  const std::vector<std::string> lines = FieldHelp(frequency);
  EXPECT_EQ(lines.front(), "Frequency");
  EXPECT_TRUE(Has(lines, "# or =")) << "copy from the partner";
  EXPECT_TRUE(Has(lines, "PgUp PgDn"));
  EXPECT_TRUE(Has(lines, "F1 or ?"));
  // The fallback title shows that HelpOf returned an empty one.
  EXPECT_EQ(FieldHelp(KindOf(0)).front(), "This field");
}

TEST(FieldHelp, TheValuesComeAfterTheTitleAndTheNameSaysWhereTypingStarts) {
  const FieldKind& squelch = KindOf(169);
  // Index 1 pins the values directly below the title, before the first key line.
  EXPECT_EQ(FieldHelp(squelch, "0 to 8")[1], "  Values   0 to 8");
  EXPECT_FALSE(Has(FieldHelp(squelch), "Values"));
  const std::vector<std::string> name = FieldHelp(KindOf(93), "up to 8 characters");
  EXPECT_TRUE(Has(name, "third column"));
  EXPECT_TRUE(Has(name, "Home goes to the first two"));
}

TEST(FieldHelp, HintFitsAndEndsWithTheScreenKeys) {
  const FieldKind& tone = KindOf(KindWithRole(Role::kReceiveTone));
  const std::string hint = FieldHint(tone, 80);
  EXPECT_NE(hint.find("Enter list"), std::string::npos) << hint;
  EXPECT_NE(hint.find("F1 help"), std::string::npos) << hint;
  EXPECT_LE(FieldHint(tone, 20).size(), 20u);
  // With no field hint there must be no separator in front of the screen keys.
  EXPECT_EQ(FieldHint(KindOf(0), 80), "F1 help  Esc menu");
}

// Only fields that take any typed character keep "?" for themselves.
TEST(FieldHelp, QuestionMarkAsksForHelpWhereTheFieldTakesNone) {
  EXPECT_TRUE(TakesQuestionMark(KindOf(KindWithRole(Role::kName)), '@'));
  EXPECT_FALSE(TakesQuestionMark(KindOf(KindWithRole(Role::kReceiveFrequency)), '@'));
  EXPECT_FALSE(TakesQuestionMark(KindOf(KindWithRole(Role::kList)), '@'));
}

}  // namespace
}  // namespace lmr
