/*
 * Walks one console through both key queues until they are empty.
 */
#include "testing/memory_console.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(MemoryConsole, PollsSeeOnlyTypeAheadAndTheScriptRunsOut) {
  MemoryConsole console(80, 25);
  console.PushKeys({"x"});
  console.Type("yz");
  console.PushTypeAhead("t");
  EXPECT_EQ(console.ReadKey(0), "t");
  // "x" is queued, but a poll must not see it.
  EXPECT_EQ(console.ReadKey(0), "");
  EXPECT_EQ(console.ReadKey(-1), "x");
  EXPECT_EQ(console.ReadKey(100), "y");
  EXPECT_EQ(console.ReadKey(-1), "z");
  EXPECT_EQ(console.PendingKeys(), 0u);
  // With the script used up, a limited wait reports no key, while an unlimited one throws.
  EXPECT_EQ(console.ReadKey(100), "");
  EXPECT_THROW(console.ReadKey(-1), KeysExhausted);
}

}  // namespace
}  // namespace lmr
