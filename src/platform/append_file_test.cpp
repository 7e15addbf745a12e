#include "platform/append_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sha256.h"
#include "platform/utc_time.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

TEST(AppendFileTest, TheFirstTextGoesOnlyIntoANewFile) {
  TempDirectory dir;
  std::string path = dir.path + "/log";
  ASSERT_EQ(AppendDurably(path, "one\n", "head\n"), 0);
  ASSERT_EQ(AppendDurably(path, "two\n", "head\n"), 0);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "head\none\ntwo\n");
}

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string(1024, '\0')).size(), 64u);
}

TEST(UtcTimeTest, IsoFormToTheSecond) {
  std::string now = UtcTimestamp();
  ASSERT_EQ(now.size(), 20u);
  EXPECT_EQ(now[4], '-');
  EXPECT_EQ(now[10], 'T');
  EXPECT_EQ(now.back(), 'Z');
  std::string fine = UtcTimestamp(true);
  ASSERT_EQ(fine.size(), 24u);
  EXPECT_EQ(fine[19], '.');
}

}  // namespace
}  // namespace lmr
