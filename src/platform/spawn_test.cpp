/*
 * Starts real programs to check both failed starts and exit statuses.
 */
#include "platform/spawn.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace lmr {
namespace {

TEST(Spawn, ReportsAProgramThatCannotStart) {
  int pid = -1;
  // One path is used as given, the other name is searched on PATH; both fail in the child's exec.
  // The empty argv is refused before any fork.
  EXPECT_EQ(Spawn({"/nonexistent/program"}, -1, -1, -1, pid), kErrFileNotFound);
  EXPECT_EQ(Spawn({"no-such-program-anywhere"}, -1, -1, -1, pid), kErrFileNotFound);
  EXPECT_EQ(Spawn({}, -1, -1, -1, pid), kErrInvalidArgument);
}

TEST(Spawn, ExitStatusComesBack) {
  for (int status : {0, 3}) {
    int pid = -1;
    ASSERT_EQ(Spawn({"sh", "-c", "exit " + std::to_string(status)}, -1, -1, -1, pid), kErrNone);
    EXPECT_EQ(WaitExit(pid), status);
  }
}

}  // namespace
}  // namespace lmr
