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
  while (!text.empty()) {
    // A line ends at its first CR or LF; LF is searched first, as most are.
    size_t end = text.find('\n');
    if (const size_t cr = text.substr(0, end).find('\r'); cr != std::string_view::npos) end = cr;
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

}  // namespace lmr
