#include "fields/typed_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>

namespace lmr {
namespace {

// The library's reading of a plain decimal literal.
double LibraryReading(std::string text) {
  if (text.front() == '.') text.insert(0, "0");
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(ReadNumber, GivesTheNearestDoubleOfEveryDecimalAsTheLibraryDoes) {
  // Where a short reading is exact and past it: 15 and 16 digits, 22 and 23
  // decimals, the largest whole numbers, halfway cases and leading zeros.
  const char* const edges[] = {
      "999999999999999",
      "9999999999999999",
      "9007199254740993",
      "0.1",
      "0.3",
      "2.675",
      "1.0000000000000000000001",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "000000000000000000012.5",
      "123456789012345.6",
      ".000000000000000000000000000005",
      "5.",
      "0",
      "0.000",
  };
  for (const char* text : edges) {
    EXPECT_EQ(ReadNumber(text), LibraryReading(text)) << text;
    EXPECT_EQ(ReadNumber(std::string("-") + text), -LibraryReading(text)) << text;
  }
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text(1 + random() % 24, '0');
    for (char& c : text) c = static_cast<char>('0' + random() % 10);
    if (random() % 4 != 0) text.insert(random() % (text.size() + 1), 1, '.');
    EXPECT_EQ(ReadNumber(text), LibraryReading(text)) << text;
  }
}

}  // namespace
}  // namespace lmr
