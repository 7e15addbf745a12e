#include "platform/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace lmr {
namespace {

TEST(ErrorFromErrno, MapsEachErrnoToItsNumber) {
  struct Case {
    int err;
    int expected;
  };
  const Case cases[] = {
      {0, 0},       {ENOENT, 53}, {ENOTDIR, 76},   {EACCES, 70}, {EPERM, 70},
      {EROFS, 70},  {ENOSPC, 61}, {EFBIG, 61},     {EIO, 57},    {EMFILE, 67},
      {ENFILE, 67}, {ENXIO, 68},  {ENODEV, 68},    {EBUSY, 68},  {ENAMETOOLONG, 64},
      {EINVAL, 64}, {EISDIR, 75}, {ETIMEDOUT, 24}, {EAGAIN, 57}, {ELOOP, 57},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorFromErrno(c.err), c.expected) << "errno " << c.err;
}

}  // namespace
}  // namespace lmr
