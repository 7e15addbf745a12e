#include "platform/text.h"

namespace lmr {

std::string_view StripBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

std::string_view TrimBlanks(std::string_view text, std::string_view blanks) {
  if (blanks == " \t") return TrimBlanks(text);
  // The set is a few characters: a loop over it beats a call per character.
  const auto blank = [blanks](char c) {
    for (char b : blanks) {
      if (c == b) return true;
    }
    return false;
  };
  size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  size_t end = text.size();
  while (end > first && blank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::string_view line;
  while (NextLine(text, line)) lines.push_back(line);
  return lines;
}

bool NextLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  // A line ends at its first CR or LF.
  size_t end = rest.find('\n');
  if (const size_t cr = rest.substr(0, end).find('\r'); cr != std::string_view::npos) end = cr;
  line = rest.substr(0, end);
  if (end == std::string_view::npos) {
    rest = {};
  } else {
    const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
    rest.remove_prefix(end + (crlf ? 2 : 1));
  }
  return true;
}

}  // namespace lmr
