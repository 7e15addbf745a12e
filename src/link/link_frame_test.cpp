#include "link/link_frame.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(LinkFrameTest, ComputerFramesCarryAddressesCommandAndPayload) {
  EXPECT_EQ(ComputerFrame(kCloneOutRequest, std::string("\x12\x34\x00\x01", 4)),
            std::string("\xFE\xFE\xEE\xEF\xE2\x12\x34\x00\x01\xFD", 10));
  EXPECT_EQ(ComputerFrame(kEndOfData), "\xFE\xFE\xEE\xEF\xE5\xFD");
}

TEST(LinkFrameTest, TakeFrameDropsNoiseAndWaitsForTheFrameEnd) {
  struct Case {
    std::string pending;
    bool taken;
    std::string frame;
    std::string left;
  } cases[] = {
      {"", false, "", ""},
      {"\x01\xFD\x02", false, "", "\x01\xFD\x02"},          // an end with no start
      {"\xFE\xFE\xEF\xEE", false, "", "\xFE\xFE\xEF\xEE"},  // split: not complete yet
      {"\x55\xFD\xFE\xFE\xE5\xFD\xFE", true, "\xFE\xFE\xE5\xFD", "\xFE"},
      {"\xFE\xFD\xFE\xFD", true, "\xFE\xFD", "\xFE\xFD"},  // one frame a call
  };
  for (Case& c : cases) {
    std::string frame;
    EXPECT_EQ(HasFrame(c.pending), c.taken) << SpacedHex(c.pending);
    EXPECT_EQ(TakeFrame(c.pending, frame), c.taken) << SpacedHex(c.pending);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(c.pending, c.left);
  }
}

TEST(LinkFrameTest, BlockRecordsSumToZeroAndTravelAsUpperCaseHex) {
  std::string data(16, '\0');
  for (int i = 0; i < 16; ++i) data[i] = static_cast<char>(0xF0 + i);
  std::string record = BlockRecord(0x3F0, data);
  ASSERT_EQ(record.size(), 20u);
  EXPECT_EQ(record.substr(0, 3), "\x03\xF0\x10");
  EXPECT_EQ(ByteSum(record), 0);
  EXPECT_EQ(BlockRecord(0, std::string(16, '\0')).back(), static_cast<char>(0xF0));  // 256-16
  EXPECT_EQ(BlockRecord(0, std::string()).back(), '\0');  // (256 - 0) mod 256
  std::string frame = BlockFrame(kRadioAddress, kComputerAddress, record);
  EXPECT_EQ(frame.size(), 46u);
  EXPECT_EQ(frame.substr(5, 8), "03F010F0");
  EXPECT_EQ(SpacedHex(frame.substr(0, 5)), "FE FE EE EF E4");
}

}  // namespace
}  // namespace lmr
