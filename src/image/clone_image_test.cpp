/*
 * Checks the image accessors, the clean flag, validity, the clean-up, the file header fields and
 * the line stepping against literal bytes. Each test builds its own images, which begin zeroed
 * with start 0, so radio addresses and array indexes agree. Many tests set image.bytes directly,
 * which keeps the setup independent of the accessors and leaves the clean flag alone.
 */
#include "image/clone_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "image/conversions.h"

namespace lmr {
namespace {

// In upper case, as BytesToHex writes it; the clean-up stores it as the bytes 0x12 and 0xAB.
constexpr std::string_view kModel = "12AB";

TEST(CloneImageTest, BytesAreCutAtTheEnd) {
  CloneImage image;
  // A new image has clean false, so it must be set for the check below to prove anything.
  image.clean = true;
  // 0x3FE is index 1022, so two of the three bytes fit and the third is dropped.
  WriteBytes(image, 0x3FE, "\x01\x02\x03");
  EXPECT_FALSE(image.clean);
  EXPECT_EQ(ReadBytes(image, 0x3FE, 4), "\x01\x02");
  EXPECT_EQ(ReadBytes(image, 0x3FD, 1), std::string(1, '\0'));
  EXPECT_EQ(ReadBytes(image, 0x3FE, 0), "");
  EXPECT_EQ(ReadBytes(image, 0x400, 1), "");
  EXPECT_EQ(image.bytes.size(), 1024u);
  // Nothing wrapped round to the start of the image.
  EXPECT_EQ(ReadBytes(image, 0x000, 1), std::string(1, '\0'));
}

TEST(CloneImageTest, AccessorsTakeRadioAddresses) {
  CloneImage image;
  SetImageStart(image, 0);
  WriteBytes(image, 0x123, "AB");
  EXPECT_EQ(image.bytes[0x123], 'A');
  EXPECT_EQ(ReadBytes(image, 0x123, 2), "AB");
}

TEST(CloneImageTest, EveryBitWriteClearsClean) {
  // Index 5 counted from the top is bit 2, and WriteBit takes any nonzero value as 1, so each
  // entry writes back what 0x04 already holds.
  const std::function<void(CloneImage&)> writes[] = {
      [](CloneImage& i) { SetBit(i, 2, 0x10); },
      [](CloneImage& i) { ClearBit(i, 3, 0x10); },
      [](CloneImage& i) { WriteBit(i, 2, 0x10, 5); },
      [](CloneImage& i) { WriteBitInverted(i, 2, 0x10, 0); },
      [](CloneImage& i) { WriteBitMsbFirst(i, 0x10, 5, 1); },
      [](CloneImage& i) { WriteBytes(i, 0x10, "\x04"); },
  };
  for (const auto& write : writes) {
    CloneImage image;
    image.bytes[0x10] = 0x04;  // bit 2 set, bit 3 clear: none of the writes changes it
    image.clean = true;
    write(image);
    EXPECT_EQ(image.bytes[0x10], 0x04);
    EXPECT_FALSE(image.clean);
  }
}

TEST(CloneImageTest, BitAccess) {
  CloneImage image;
  image.bytes[0x20] = 0x81;
  EXPECT_EQ(GetBit(image, 0, 0x20), 1);
  EXPECT_EQ(GetBit(image, 7, 0x20), 1);
  EXPECT_EQ(GetBit(image, 1, 0x20), 0);
  EXPECT_EQ(GetBitInverted(image, 1, 0x20), 1);
  SetBit(image, 4, 0x20);
  ClearBit(image, 0, 0x20);
  // 0x81 with bit 4 set is 0x91, and clearing bit 0 leaves 0x90.
  EXPECT_EQ(image.bytes[0x20], 0x90);
  WriteBit(image, 1, 0x20, 1);
  WriteBitInverted(image, 7, 0x20, 1);
  // Bit 1 goes on and the inverted 1 clears bit 7: 0x90 becomes 0x92, then 0x12.
  EXPECT_EQ(image.bytes[0x20], 0x12);
  ToggleBit(image, 1, 0x20);
  ToggleBit(image, 6, 0x20);
  // Bit 1 was on and goes off, bit 6 was off and goes on: 0x12 becomes 0x10, then 0x50.
  EXPECT_EQ(image.bytes[0x20], 0x50);
}

TEST(CloneImageTest, BitNumbersOutsideTheByteNameNoBit) {
  CloneImage image;
  // All ones, so a bit number that wrapped round into 0-7 would show up as a 1 read or a bit
  // cleared. The zero byte further down does the same for SetBit.
  image.bytes[0x20] = 0xFF;
  for (int bit : {-1, 8, 85}) {
    EXPECT_EQ(GetBit(image, bit, 0x20), 0) << bit;
    ClearBit(image, bit, 0x20);
    EXPECT_EQ(image.bytes[0x20], 0xFF) << bit;
  }
  image.bytes[0x20] = 0;
  SetBit(image, 9, 0x20);
  EXPECT_EQ(image.bytes[0x20], 0);
}

TEST(CloneImageTest, BitArraysCountFromTheMostSignificantBit) {
  CloneImage image;
  image.bytes[0x30] = 0x80;
  image.bytes[0x31] = 0x01;
  EXPECT_EQ(GetBitMsbFirst(image, 0x30, 0), 1);
  EXPECT_EQ(GetBitMsbFirst(image, 0x30, 7), 0);
  EXPECT_EQ(GetBitMsbFirst(image, 0x30, 15), 1);
  WriteBitMsbFirst(image, 0x30, 9, 1);
  WriteBitMsbFirst(image, 0x30, 0, 0);
  EXPECT_EQ(image.bytes[0x30], 0x00);
  // Index 9 is bit 6 of the second byte, so 0x01 gains 0x40.
  EXPECT_EQ(image.bytes[0x31], 0x41);
}

TEST(CloneImageTest, ValidityFollowsModelAndMarker) {
  CloneImage image;
  EXPECT_FALSE(ImageIsValid(image, kModel));
  NormalizeImage(image, kModel);
  EXPECT_TRUE(ImageIsValid(image, kModel));
  // The marker is in place here, so the model code alone makes the check fail.
  EXPECT_FALSE(ImageIsValid(image, "12AC"));
  EraseMarker(image);
  EXPECT_EQ(ReadBytes(image, 0x3F8, 8), std::string(8, '\xFF'));
  EXPECT_FALSE(ImageIsValid(image, kModel));
}

TEST(CloneImageTest, NormalizeImage) {
  CloneImage image;
  // The length 7 keeps the leading zero byte, at which a plain C string would end. The literal is
  // split because the A would otherwise be read as another digit of \xFF.
  WriteBytes(image, 0x040,
             std::string("\x00\x1F\x80\xFF"
                         "A~\x7F",
                         7));
  image.bytes[0x04F] = 0x01;  // just past the name
  image.bytes[0x01D] = 0xFF;
  image.clean = true;
  NormalizeImage(image, kModel);
  EXPECT_FALSE(image.clean);
  EXPECT_EQ(BytesToHex(ReadBytes(image, 0x000, 2)), "12AB");
  EXPECT_EQ(BytesToHex(ReadBytes(image, 0x3F8, 8)), kImageMarkerHex);
  // The first two bytes rise to a space, the next two drop to 0x7F and the last three are already
  // in range. The 8 bytes never written were zero and become spaces.
  EXPECT_EQ(ReadBytes(image, 0x040, 15),
            "\x20\x20\x7F\x7F"
            "A~\x7F" +
                std::string(8, ' '));
  EXPECT_EQ(image.bytes[0x04F], 0x01);
  // 0xFF without bit 3 (0x08) and bit 0 (0x01).
  EXPECT_EQ(image.bytes[0x01D], 0xF6);
}

TEST(CloneImageTest, NormalizeFindsFirstChannelInUse) {
  struct Case {
    int first_free;  // -1: every record has bit 7 set
    int expected;
  } const cases[] = {{-1, 0}, {5, 5}, {0, 0}, {23, 23}};
  for (const auto& c : cases) {
    CloneImage image;
    // No case expects 0x55, so a clean-up that left this byte alone would fail.
    image.bytes[0x01B] = 0x55;
    // 0x7F has every bit but bit 7 set, which shows that bit 7 alone decides.
    for (int i = 0; i < 24; ++i) image.bytes[0x060 + 16 * i] = i == c.first_free ? 0x7F : 0x80;
    image.bytes[0x060 + 16 * 24] = 0x00;  // past the last record: not looked at
    NormalizeImage(image, kModel);
    EXPECT_EQ(image.bytes[0x01B], c.expected) << c.first_free;
  }
}

TEST(CloneImageTest, FileHeaderFields) {
  CloneImage image;
  NormalizeImage(image, kModel);
  // Exactly 15 characters, so the name fills its field with no padding.
  WriteBytes(image, 0x040, "CHANNEL NAME 01");
  FileHeader header = FileHeaderFields(image, 'J');
  EXPECT_EQ(header.model, "12AB");
  EXPECT_EQ(header.version, "0001");
  EXPECT_EQ(header.comment, "JCHANNEL NAME 01");
}

TEST(CloneImageTest, LineAddresses) {
  EXPECT_TRUE(IsLineAddress(0x000));
  EXPECT_TRUE(IsLineAddress(0x3F0));
  EXPECT_FALSE(IsLineAddress(0x3F1));
  EXPECT_FALSE(IsLineAddress(0x400));
  // -16 is a multiple of 16, so only the range check turns it down.
  EXPECT_FALSE(IsLineAddress(-16));

  int address = 0x3E0;
  EXPECT_TRUE(NextLineAddress(address));
  EXPECT_EQ(address, 0x3F0);
  EXPECT_FALSE(NextLineAddress(address));
  EXPECT_EQ(address, 0x400);

  EXPECT_EQ(UploadStartAddress(false), 16);
  EXPECT_EQ(UploadStartAddress(true), 0);
}

}  // namespace
}  // namespace lmr
