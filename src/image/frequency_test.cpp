#include "image/frequency.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "image/conversions.h"

namespace lmr {
namespace {

constexpr int kRx = 0x060;  // receive frequency field of channel record 0
constexpr int kTx = kRx + 4;
constexpr int kInhibit = 7;
constexpr int kGrid = 6;

CloneImage Image() {
  CloneImage image;
  image.clean = true;
  return image;
}

std::string Hex(const CloneImage& image, int address, int count) {
  return BytesToHex(ReadBytes(image, address, count));
}

void Poke(CloneImage& image, int address, std::string_view hex) {
  WriteBytes(image, address, HexToBytes(hex));
  image.clean = true;
}

struct SetCase {
  std::string_view text;
  bool writes;
  std::string_view bytes;  // the 3 bytes afterwards, sixth digit 9 kept
};

TEST(SetChannelFrequency, ChoosesGridClampsAndRejects) {
  const SetCase cases[] = {
      {"145.125", true, "071619"},      // 5 kHz grid, n = 29025
      {"145.1125", true, "45AB29"},     // 6.25 kHz grid, n = 23218, grid bit set
      {"440.00625", true, "513019"},    // 6.25 kHz grid, n = 70401
      {"145.1234", false, "ABCDE9"},    // on neither grid
      {"800", true, "270FF9"},          // clamped to 799.995 on the 5 kHz grid
      {"5000.1", true, "270FF9"},       // far above: clamped, not cut to 000.1
      {"799.9950001", true, "270FF9"},  // just above
      {"799.99375", true, "5F3FF9"},    // highest 6.25 kHz step
      {"", true, "000009"},             // empty stores 0 on the 5 kHz grid
      {" 50.00000", true, "027109"},    // the displayed form, leading blank
      {"145.100", true, "0715C9"},      // multiple of 25 kHz: 5 kHz grid
      {"1.2.3", false, "ABCDE9"},
      {"14a.5", false, "ABCDE9"},
      {"-145", false, "ABCDE9"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    CloneImage image = Image();
    Poke(image, kRx, "ABCDE9");
    EXPECT_EQ(SetChannelFrequency(image, kRx, kInhibit, kGrid, c.text), c.writes);
    EXPECT_EQ(Hex(image, kRx, 3), c.bytes);
    EXPECT_EQ(image.clean, !c.writes);
  }
}

TEST(SetChannelFrequency, InhibitSetsOnlyItsBitAndTheOldFrequencyComesBack) {
  CloneImage image = Image();
  ASSERT_TRUE(SetChannelFrequency(image, kRx, kInhibit, kGrid, "145.125"));
  ASSERT_TRUE(SetChannelFrequency(image, kRx, kInhibit, kGrid, " inhibit "));
  EXPECT_EQ(Hex(image, kRx, 3), "871610");
  EXPECT_EQ(ChannelFrequencyText(image, kRx, 3), "INHIBIT");
  ToggleInhibit(image, kRx, kInhibit);
  EXPECT_EQ(ChannelFrequencyText(image, kRx, 3), "145.12500");
}

struct TextCase {
  std::string_view bytes;
  std::string_view text;
};

TEST(ChannelFrequencyText, ReadsBothGridsAndInhibit) {
  const TextCase cases[] = {
      {"071610", "145.12500"}, {"45AB20", "145.11250"}, {"513010", "440.00625"},
      {"027100", " 50.00000"}, {"000000", "  0.00000"}, {"800000", "INHIBIT"},
      {"F12345", "INHIBIT"},   {"270FFF", "799.99500"},
  };
  for (const TextCase& c : cases) {
    CloneImage image = Image();
    Poke(image, kRx, c.bytes);
    EXPECT_EQ(ChannelFrequencyText(image, kRx, 3), c.text) << c.bytes;
  }
}

// Every step of both grids, typed as shown, shows back as typed and is
// stored on the 5 kHz grid whenever it is a multiple of 25 kHz.
TEST(ChannelFrequencyRoundTrip, EveryStepOfBothGrids) {
  CloneImage image = Image();
  Poke(image, kRx, "000007");
  for (int step : {500, 625}) {
    for (int64_t f = 0; f <= 79999500; f += step) {
      char text[16];
      std::snprintf(text, sizeof text, "%3d.%05d", int(f / 100000), int(f % 100000));
      ASSERT_TRUE(SetChannelFrequency(image, kRx, kInhibit, kGrid, text)) << text;
      ASSERT_EQ(ChannelFrequencyText(image, kRx, 3), text);
      ASSERT_EQ(GetBit(image, kGrid, kRx), f % 500 == 0 ? 0 : 1) << text;
      ASSERT_EQ(Hex(image, kRx, 3).back(), '7') << text;
    }
  }
}

struct SameCase {
  std::string_view rx, tx;
  bool same;
};

TEST(SameFrequency, ComparesWordsOrInhibitFlags) {
  const SameCase cases[] = {
      {"071610", "07161A", true},  // sixth digits are the tones'
      {"071610", "071710", false}, {"071610", "471610", false},
      {"871610", "800000", true},   // both inhibited, whatever the words
      {"871610", "071610", false},  // receive inhibited only
      {"071610", "871610", false},
  };
  for (const SameCase& c : cases) {
    CloneImage image = Image();
    Poke(image, kRx, c.rx);
    Poke(image, kTx, c.tx);
    EXPECT_EQ(SameFrequency(image, kTx, 3, kInhibit), c.same) << c.rx << " " << c.tx;
  }
}

TEST(CopyFrequency, TakesThePartnerWordAndKeepsTheSixthDigit) {
  CloneImage image = Image();
  Poke(image, kRx, "45AB21");
  Poke(image, kTx, "07161C");
  CopyFrequency(image, kTx, kRx);
  EXPECT_EQ(Hex(image, kTx, 3), "45AB2C");
  EXPECT_FALSE(image.clean);
  Poke(image, kRx, "071613");
  TransmitFollowsFrequency(image, kRx);
  EXPECT_EQ(Hex(image, kTx, 3), "07161C");
  EXPECT_EQ(Hex(image, kRx, 3), "071613");
}

struct OffsetTextCase {
  std::string_view words;
  std::string_view text;
};

TEST(OffsetText, SignMarkAndZero) {
  const OffsetTextCase cases[] = {
      {"03E80320", "  5.00000 "},
      {"03E80321", "  5.00000*"},
      {"FF88FFA0", "- 0.60000 "},
      {"FFFBFFFC", "- 0.02500 "},
      {"00000000", "  0.00000 "},
      {"00050004", "  0.02500 "},
      {"4E1B3E7C", " 99.97500 "},
      {"B1E5C184", "-99.97500 "},
      {"0834068F", " 10.50000*"},
      // Words past the range the editor stores: the sign takes the hundreds.
      {"7FFF7FFF", "163.83500*"},
      {"80008000", "-63.84000*"},
  };
  for (const OffsetTextCase& c : cases) {
    CloneImage image = Image();
    Poke(image, 0x100, c.words);
    EXPECT_EQ(OffsetText(image, 0x100, 4), c.text) << c.words;
  }
  // The bytes past the image's end read as 0.
  CloneImage image = Image();
  Poke(image, kImageSize - 2, "03E8");
  EXPECT_EQ(OffsetText(image, kImageSize - 2, 4), "  5.00000*");
}

struct OffsetCase {
  std::string_view text;
  bool writes;
  std::string_view words;
};

TEST(SetOffset, StoresMultiplesOf25kHzClampedAndRejectsTheRest) {
  const OffsetCase cases[] = {
      {"-0.025", true, "FFFBFFFC"},    {"-0.6", true, "FF88FFA0"},
      {"-5", true, "FC18FCE0"},        {"5", true, "03E80320"},
      {"+5", true, "03E80320"},        {".5", true, "00640050"},
      {"- 0.60000", true, "FF88FFA0"},  // the displayed form
      {"100", true, "4E1B3E7C"},       {"-100", true, "B1E5C184"},
      {"-1000", true, "B1E5C184"},     // clamped, the sign kept
      {"100.0125", true, "4E1B3E7C"},  // clamped first
      {"-0.0125", false, "12345678"},  {"", false, "12345678"},
      {"1.2.3", false, "12345678"},    {"5-3", false, "12345678"},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    CloneImage image = Image();
    Poke(image, 0x100, "12345678");
    EXPECT_EQ(SetOffset(image, 0x100, c.text), c.writes);
    EXPECT_EQ(Hex(image, 0x100, 4), c.words);
    EXPECT_EQ(image.clean, !c.writes);
  }
}

// Every storable offset shows back as typed with a blank mark.
TEST(OffsetRoundTrip, EveryMultipleOf25kHz) {
  CloneImage image = Image();
  for (int64_t x = -9997500; x <= 9997500; x += 2500) {
    int64_t size = std::llabs(x);
    char text[16];
    std::snprintf(text, sizeof text, "%c%2d.%05d", x < 0 ? '-' : ' ', int(size / 100000),
                  int(size % 100000));
    ASSERT_TRUE(SetOffset(image, 0x100, text)) << text;
    ASSERT_EQ(OffsetText(image, 0x100, 4), std::string(text) + " ");
  }
}

}  // namespace
}  // namespace lmr
