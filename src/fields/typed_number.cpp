#include "fields/typed_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "image/conversions.h"

namespace lmr {
namespace {

constexpr double kReadingLimit = 1e9;

double Held(double x) {
  if (std::isnan(x)) return 0;
  return std::clamp(x, -kReadingLimit, kReadingLimit);
}

// Digits with at most one point, read without the library's full reading
// where that is exact: when the digits make a whole number a double holds
// exactly and the point divides by a power of ten a double holds exactly,
// the one rounded division gives the double nearest the decimal, as the full
// reading does. False for the other texts.
bool ReadExactly(std::string_view digits, double& value) {
  constexpr int kMostDigits = 15;    // below 2^53
  constexpr int kMostDecimals = 22;  // 10^22 is the last exact power
  uint64_t whole = 0;
  int count = 0;
  int decimals = -1;  // -1 before the point
  for (char c : digits) {
    if (c == '.') {
      decimals = 0;
      continue;
    }
    if (++count > kMostDigits) return false;
    whole = whole * 10 + static_cast<uint64_t>(c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (decimals > kMostDecimals) return false;
  double power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  value = static_cast<double>(whole) / power;
  return true;
}

}  // namespace

double ReadNumber(std::string_view text) {
  std::string literal;
  bool sign_allowed = true;
  bool point_seen = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (sign_allowed && (c == '+' || c == '-')) {
      if (c == '-') literal += c;
    } else if (c >= '0' && c <= '9') {
      literal += c;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
      literal += c;
    } else {
      break;
    }
    sign_allowed = false;
  }
  std::string_view digits = literal;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.find_first_of("0123456789") == std::string_view::npos) return 0;
  double value = 0;
  if (!ReadExactly(digits, value)) {
    std::string number(digits);
    if (number.front() == '.') number.insert(0, "0");
    std::from_chars(number.data(), number.data() + number.size(), value);
  }
  return negative ? -value : value;
}

bool IsNumberText(std::string_view text, bool signed_number) {
  std::string t = ReplaceAll(text, " ", "");
  if (signed_number && !t.empty() && (t[0] == '-' || t[0] == '+')) t.erase(0, 1);
  return !t.empty() && AllCharsIn(t, ".0123456789") && t.find('.') == t.rfind('.') &&
         t.find_first_of("0123456789") != std::string::npos;
}

int64_t RoundHalfUp(double x) {
  return static_cast<int64_t>(std::trunc(Held(x) + 0.5));
}
int64_t RoundUpward(double x) {
  return static_cast<int64_t>(std::ceil(Held(x)));
}
int64_t RoundEven(double x) {
  return RoundHalfEven(Held(x));
}

}  // namespace lmr
