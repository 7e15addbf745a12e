/*
 * Pins the byte layout of link frames and the way a receive buffer is read, without a port or a
 * radio. Literal byte strings serve as the reference for building and taking frames, while the
 * in-place block builder is compared with the step-by-step one, so a change to either alone shows
 * up here.
 */
#include "link/link_frame.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

TEST(LinkFrameTest, ComputerFramesCarryAddressesCommandAndPayload) {
  // The explicit lengths 4 and 10 are needed because the payload holds a zero byte, at which a
  // plain literal would end.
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
    // HasFrame has to be asked first, since TakeFrame removes the frame from pending.
    EXPECT_EQ(HasFrame(c.pending), c.taken) << SpacedHex(c.pending);
    EXPECT_EQ(TakeFrame(c.pending, frame), c.taken) << SpacedHex(c.pending);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(c.pending, c.left);
  }
}

TEST(LinkFrameTest, BytesMissingCountsTowardsTheFrameBegunByItsCommand) {
  // A whole block frame is 46 bytes, so its first 6 leave 40 to come although only 10 were
  // expected.
  const std::string block =
      BlockFrame(kComputerAddress, kRadioAddress, BlockRecord(0x10, std::string(16, 'x')));
  const std::string reply =
      MakeFrame(kComputerAddress, kRadioAddress, kIdentityReply, std::string(20, 'n'));
  const std::string request = ComputerFrame(kCloneInRequest, std::string("\x12\x34\x00\x01", 4));
  struct Case {
    std::string pending;
    size_t expected;
    int missing;
  } cases[] = {
      {"", 46, 46},          // the frame waited for, when nothing has come
      {"\x55\xAA", 10, 10},  // noise does not count
      {"\xFE", 6, 5},
      {"\x55\xFE\xFE\xEF", 26, 23},      // from its start on
      {block.substr(0, 1 + 5), 10, 40},  // the command overrules the expectation
      {block.substr(0, 45), 46, 1},
      {reply.substr(0, 7), 46, 19},
      {request.substr(0, 5), 46, 5},
      {"\xFE\xFE\xEE\xEF\xE5", 46, 1},
      {std::string("\xFE\x00\xEE", 3), 46, 1},  // not a frame start after all
      {"\xFE\xFE\xEE\xEF\x99", 46, 1},          // an unknown command
      {"\xFE\xFE\xEE", 2, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameBytesMissing(c.pending, c.expected), c.missing) << SpacedHex(c.pending);
  }
}

TEST(LinkFrameTest, BlockRecordsSumToZeroAndTravelAsUpperCaseHex) {
  std::string data(16, '\0');
  // Data bytes from 0xF0 to 0xFF are negative where char is signed, so sums and hex text are tried
  // on the awkward half of the range.
  for (int i = 0; i < 16; ++i) data[i] = static_cast<char>(0xF0 + i);
  std::string record = BlockRecord(0x3F0, data);
  ASSERT_EQ(record.size(), 20u);
  EXPECT_EQ(record.substr(0, 3), "\x03\xF0\x10");
  // The header adds up to 259 and the data to 3960, together 123 modulo 256, so the checksum is
  // 133.
  EXPECT_EQ(ByteSum(record), 0);
  EXPECT_EQ(BlockRecord(0, std::string(16, '\0')).back(), static_cast<char>(0xF0));  // 256-16
  EXPECT_EQ(BlockRecord(0, std::string()).back(), '\0');  // (256 - 0) mod 256
  std::string frame = BlockFrame(kRadioAddress, kComputerAddress, record);
  EXPECT_EQ(frame.size(), 46u);
  // Skips the five header bytes; the text is address 03F0, count 10 and the first data byte F0.
  EXPECT_EQ(frame.substr(5, 8), "03F010F0");
  EXPECT_EQ(SpacedHex(frame.substr(0, 5)), "FE FE EE EF E4");
}

TEST(LinkFrameTest, ABlockFrameAppendedInPlaceIsTheFrameOfItsRecord) {
  std::string high(16, '\0');
  for (int i = 0; i < 16; ++i) high[i] = static_cast<char>(0xF0 + i);
  struct Case {
    int address;
    std::string data;
  };
  // The five-byte "short" shows that the count follows the data and is not fixed at 16.
  const Case cases[] = {{0x000, std::string(16, '\0')}, {0x3F0, high}, {0x120, "short"}};
  for (const Case& c : cases) {
    // Existing content must survive, because the function appends to out.
    std::string out = "kept";
    AppendBlockFrame(out, kComputerAddress, kRadioAddress, c.address, c.data);
    EXPECT_EQ(out,
              "kept" + BlockFrame(kComputerAddress, kRadioAddress, BlockRecord(c.address, c.data)))
        << c.address;
  }
}

}  // namespace
}  // namespace lmr
