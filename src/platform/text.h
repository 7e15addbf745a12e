// Text as it comes from files and standard input: the byte-order mark,
// blanks around a value, and lines ended by LF, CR LF or a lone CR. The one
// home of these for every reader of outside text (the CSV codec in csv.h,
// code page 437 in cp437.h).
#pragma once

#include <string_view>
#include <vector>

namespace lmr {

// text without a leading UTF-8 byte-order mark.
std::string_view StripBom(std::string_view text);

// text without the blanks around it: spaces and tabs, or the given set.
inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}
std::string_view TrimBlanks(std::string_view text, std::string_view blanks);

// The lines of text, without their ends: "\n", "\r\n" and a lone "\r" each
// end a line. A last line without an end counts; an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text);
// The same lines one at a time.
class LineReader {
 public:
  explicit LineReader(std::string_view text);
  // Takes the next line and its end off what is left; false, with nothing
  // left, when no line is.
  bool Next(std::string_view& line);
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
  bool has_cr_;  // else only LF ends a line, and one search finds each end
};

}  // namespace lmr
