#include "platform/text.h"

#include <algorithm>

namespace lmr {

std::string_view StripBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

std::string_view TrimBlanks(std::string_view text, std::string_view blanks) {
  // The set is a few characters: a scan of it beats a call per character.
  const auto blank = [blanks](char c) {
    return std::find(blanks.begin(), blanks.end(), c) != blanks.end();
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // One pass over the characters: find_first_of with a set tests each
  // character against the set by a call of its own.
  const auto is_end = [](char c) { return c == '\r' || c == '\n'; };
  while (!text.empty()) {
    const auto stop = std::find_if(text.begin(), text.end(), is_end);
    const size_t end = static_cast<size_t>(stop - text.begin());
    lines.push_back(text.substr(0, end));
    if (stop == text.end()) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

}  // namespace lmr
