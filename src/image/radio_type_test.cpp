/*
 * Runs ten radio types through the four group tests and AllowsDcs, which has to give the same
 * answer as the J-j group.
 */
#include "image/radio_type.h"

#include <gtest/gtest.h>

#include <string>

namespace lmr {
namespace {

struct GroupCase {
  char radio_type;
  bool f, small_f, ff, jj;
};

TEST(RadioType, GroupsAreCaseSensitive) {
  // The N and L rows are false throughout, so a group test that accepts too much fails here.
  const GroupCase cases[] = {
      {'F', true, false, true, false},   {'@', true, false, true, true},
      {'f', false, true, true, false},   {'`', false, true, true, true},
      {'J', false, false, false, true},  {'j', false, false, false, true},
      {'N', false, false, false, false}, {'n', false, false, false, false},
      {'L', false, false, false, false}, {'l', false, false, false, false},
  };
  for (const GroupCase& c : cases) {
    // Names the letter in a failure, since the expectations print just booleans.
    SCOPED_TRACE(std::string(1, c.radio_type));
    EXPECT_EQ(IsGroupF(c.radio_type), c.f);
    EXPECT_EQ(IsGroupSmallF(c.radio_type), c.small_f);
    EXPECT_EQ(IsGroupFf(c.radio_type), c.ff);
    EXPECT_EQ(IsGroupJj(c.radio_type), c.jj);
    EXPECT_EQ(AllowsDcs(c.radio_type), c.jj);
  }
}

}  // namespace
}  // namespace lmr
