/*
 * Checks that tone words, code words and single digits in a clone image turn into text and back as
 * expected. A tone word is two bytes: its first hex digit belongs to a frequency, the second
 * carries flags, and the low nine bits hold a tone number or a DCS code. The table tests build a
 * fresh image for each row, poke in known bytes, make one call and compare the result. Input that
 * SetTone or SetCode refuses must leave both the bytes and the image's clean flag unchanged.
 */
#include "image/tone.h"

#include <gtest/gtest.h>

#include "image/conversions.h"

namespace lmr {
namespace {

constexpr int kRx = 0x062;  // receive tone of channel record 0
// SameTone and TransmitFollowsTone are given one address and find the other word by this four-byte
// spacing.
constexpr int kTx = kRx + 4;
// Bit positions in the word's second hex digit: 3 is worth 8, 2 is worth 4 and 1 is worth 2. In
// 7613 the digit 6 = 4 + 2 therefore means DCS, inverted.
constexpr int kOff = 3, kDcs = 2, kInverted = 1;

CloneImage Image() {
  CloneImage image;
  image.clean = true;
  return image;
}

// Sets clean again after its own write, so a false flag later can only come from the call under
// test.
void Poke(CloneImage& image, int address, std::string_view hex) {
  WriteBytes(image, address, HexToBytes(hex));
  image.clean = true;
}

std::string Hex(const CloneImage& image, int address, int count) {
  return BytesToHex(ReadBytes(image, address, count));
}

std::string Text(const CloneImage& image, int address, char radio_type, int width = 5) {
  return ToneText(image, address, kOff, kDcs, kInverted, radio_type, width);
}

TEST(ToneList, HoldsOffAndFiftyTones) {
  // The list is one string of 51 five-character items without separators. Items count from 1 and
  // OFF comes first, so tone number n is item n + 1.
  EXPECT_EQ(ToneList().size(), 51u * 5);
  EXPECT_EQ(Item(ToneList(), 1, 5), "OFF  ");
  EXPECT_EQ(Item(ToneList(), 2, 5), " 67.0");
  EXPECT_EQ(Item(ToneList(), 14, 5), "100.0");
  EXPECT_EQ(Item(ToneList(), 51, 5), "254.1");
}

struct TextCase {
  std::string_view bytes;  // first digit belongs to the frequency
  char radio_type;
  int width;
  std::string_view text;
};

TEST(ToneText, TonesCodesOffAndStars) {
  // Tone numbers run from 1 to 50 (hex 32), so 0 and 33 show stars. A DCS code is read as octal:
  // 1EC is 492 = 7*64 + 5*8 + 4, hence 754. The off flag wins over DCS in 7C13, and a DCS word
  // shows stars for types N and F.
  const TextCase cases[] = {
      {"7001", 'N', 5, " 67.0"}, {"7032", 'N', 5, "254.1"},   {"7033", 'N', 5, "*****"},
      {"7000", 'N', 5, "*****"}, {"7801", 'N', 5, "OFF"},     {"7C13", 'J', 5, "OFF"},
      {"7413", 'J', 5, "023N"},  {"7613", '`', 5, "023I"},    {"75EC", '@', 5, "754N"},
      {"7413", 'N', 5, "*****"}, {"7413", 'F', 7, "*******"},
  };
  for (const TextCase& c : cases) {
    CloneImage image = Image();
    Poke(image, kRx, c.bytes);
    EXPECT_EQ(Text(image, kRx, c.radio_type, c.width), c.text) << c.bytes << " " << c.radio_type;
  }
}

struct SetCase {
  std::string_view text;
  char radio_type;
  bool writes;
  std::string_view bytes;  // after, from "A1FF" (first digit A is the frequency's)
};

TEST(SetTone, ListTonesDcsCodesAndOff) {
  // A decimal point marks a list tone; three octal digits without one are a DCS code, so "100"
  // stores 64 = hex 40 plus the DCS flag, giving 440. OFF just adds the off flag: 1 becomes 9 and
  // FF stays.
  const SetCase cases[] = {
      {"88.5", 'N', true, "A009"},  {"88.4", 'N', false, "A1FF"}, {"67.", 'N', true, "A001"},
      {"123.0", 'J', true, "A013"}, {"67", 'N', false, "A1FF"},   {"100", 'J', true, "A440"},
      {"100", 'N', false, "A1FF"},  {"100", 'F', false, "A1FF"},  {"23", 'J', false, "A1FF"},
      {"023", 'J', true, "A413"},   {"023n", 'j', true, "A413"},  {"754i", '`', true, "A7EC"},
      {"089N", 'J', false, "A1FF"}, {"0234", 'J', false, "A1FF"}, {"1.2.3", 'J', false, "A1FF"},
      {"off", 'N', true, "A9FF"},   {"OFF", 'J', true, "A9FF"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.radio_type);
    CloneImage image = Image();
    Poke(image, kRx, "A1FF");
    EXPECT_EQ(SetTone(image, kRx, kOff, kDcs, c.text, c.radio_type), c.writes);
    EXPECT_EQ(Hex(image, kRx, 2), c.bytes);
    EXPECT_EQ(image.clean, !c.writes);
  }
}

TEST(SetTone, OffKeepsTheToneForLater) {
  CloneImage image = Image();
  ASSERT_TRUE(SetTone(image, kRx, kOff, kDcs, " 67.0", 'N'));
  ASSERT_TRUE(SetTone(image, kRx, kOff, kDcs, "OFF", 'N'));
  EXPECT_EQ(Text(image, kRx, 'N'), "OFF");
  // OFF leaves the tone number in the word, so clearing the flag is enough to bring 67.0 back.
  ToggleToneOff(image, kRx, kOff);
  EXPECT_EQ(Text(image, kRx, 'N'), " 67.0");
  ToggleToneOff(image, kRx, kOff);
  EXPECT_EQ(Text(image, kRx, 'N'), "OFF");
}

TEST(ToneRoundTrip, EveryListToneAndEveryDcsCode) {
  CloneImage image = Image();
  Poke(image, kRx, "5000");
  for (int t = 2; t <= 51; ++t) {
    std::string tone = Item(ToneList(), t, 5);
    ASSERT_TRUE(SetTone(image, kRx, kOff, kDcs, tone, 'N')) << tone;
    ASSERT_EQ(Text(image, kRx, 'N'), tone);
  }
  for (int code = 0; code < 512; ++code) {
    for (char polarity : {'N', 'I'}) {
      // Spells the nine-bit code as three octal digits: 492 gives 7, 5 and 4.
      std::string text = {char('0' + code / 64), char('0' + code / 8 % 8), char('0' + code % 8),
                          polarity};
      ASSERT_TRUE(SetTone(image, kRx, kOff, kDcs, text, 'J')) << text;
      ASSERT_EQ(Text(image, kRx, 'J'), text);
    }
  }
  EXPECT_EQ(Hex(image, kRx, 1)[0], '5');
}

struct SameCase {
  std::string_view rx, tx;
  bool same;
};

TEST(SameTone, ComparesWordsOrBothOff) {
  // The three digits after the frequency's must agree, flags included. With both off flags set,
  // the tone numbers underneath no longer matter, so 809 and 812 count as the same.
  const SameCase cases[] = {
      {"1009", "2009", true},  // first digits are the frequencies'
      {"1009", "100A", false}, {"1009", "1409", false}, {"1809", "2812", true},  // both OFF
      {"1809", "1009", false},
  };
  for (const SameCase& c : cases) {
    CloneImage image = Image();
    Poke(image, kRx, c.rx);
    Poke(image, kTx, c.tx);
    EXPECT_EQ(SameTone(image, kTx), c.same) << c.rx << " " << c.tx;
  }
}

TEST(CopyTone, KeepsTheFirstDigit) {
  CloneImage image = Image();
  Poke(image, kRx, "1613");
  Poke(image, kTx, "B001");
  // The destination comes first: the transmit word takes 613 from the receive word and keeps its
  // own B.
  CopyTone(image, kTx, kRx);
  EXPECT_EQ(Hex(image, kTx, 2), "B613");
  EXPECT_FALSE(image.clean);
  Poke(image, kRx, "1009");
  TransmitFollowsTone(image, kRx);
  EXPECT_EQ(Hex(image, kTx, 2), "B009");
  EXPECT_EQ(Hex(image, kRx, 2), "1009");
}

TEST(CodeText, BlanksForFAndStarsForTheGroupDigit) {
  CloneImage image = Image();
  Poke(image, kGroupDigitAddress, "A0");
  Poke(image, 0x200, "12AFFFF3");
  EXPECT_EQ(GroupDigit(image), 'A');
  EXPECT_EQ(CodeText(image, 0x200), "12*    3");
  // With F as the group digit, A is shown as itself and the F digits stay blanks instead of
  // turning into stars.
  Poke(image, kGroupDigitAddress, "F5");
  EXPECT_EQ(CodeText(image, 0x200), "12A    3");
}

struct CodeCase {
  std::string_view text;
  bool writes;
  std::string_view bytes;  // after, from "01234567" with group digit A
};

TEST(SetCode, PadsWithFStoresTheGroupDigitAndKeepsTheEighth) {
  // Both G and * store the group digit, blanks are dropped and unused places become F. A typed F
  // is refused, as is an eighth character, because the eighth stored digit is not part of the
  // code.
  const CodeCase cases[] = {
      {"12G", true, "12AFFFF7"},     {"12*45", true, "12A45FF7"},     {"12G45", true, "12A45FF7"},
      {"*******", true, "AAAAAAA7"}, {"", true, "FFFFFFF7"},          {" 1 2 ", true, "12FFFFF7"},
      {"abcde", true, "ABCDEFF7"},   {"12345678", false, "01234567"}, {"12F", false, "01234567"},
      {"12X", false, "01234567"},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    CloneImage image = Image();
    Poke(image, kGroupDigitAddress, "A0");
    Poke(image, 0x200, "01234567");
    EXPECT_EQ(SetCode(image, 0x200, c.text), c.writes);
    EXPECT_EQ(Hex(image, 0x200, 4), c.bytes);
    EXPECT_EQ(image.clean, !c.writes);
  }
}

TEST(SetCode, RoundTripsThroughItsText) {
  CloneImage image = Image();
  Poke(image, kGroupDigitAddress, "E0");
  // None of these codes contains E, the group digit here, since it would come back as a star.
  for (std::string_view code : {"0123456", "789ABCD", "1*2*3*4", "12", "*"}) {
    ASSERT_TRUE(SetCode(image, 0x200, code));
    EXPECT_EQ(TrimRight(CodeText(image, 0x200).substr(0, 7)), code);
  }
}

struct DigitCase {
  bool high;
  char digit;
  bool writes;
  std::string_view byte;  // after, from 0x5A
};

TEST(SetDigit, WritesOneNibble) {
  // F is accepted here, unlike in SetCode, while the group marks G and * are not.
  const DigitCase cases[] = {
      {true, '3', true, "3A"}, {false, '3', true, "53"},  {true, 'e', true, "EA"},
      {true, 'F', true, "FA"}, {false, 'G', false, "5A"}, {false, '*', false, "5A"},
  };
  for (const DigitCase& c : cases) {
    CloneImage image = Image();
    Poke(image, 0x300, "5A");
    EXPECT_EQ(SetDigit(image, 0x300, c.high, c.digit), c.writes) << c.digit;
    EXPECT_EQ(Hex(image, 0x300, 1), c.byte) << c.digit;
  }
}

}  // namespace
}  // namespace lmr
