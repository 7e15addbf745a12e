#include "platform/text.h"

#include <algorithm>

namespace lmr {

std::string_view StripBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  return text;
}

std::string_view TrimBlanks(std::string_view text, std::string_view blanks) {
  // Most ends are no blank: where every blank is a space or a control, a
  // printable character is told at one look.
  const bool low = std::all_of(blanks.begin(), blanks.end(), [](char c) { return c <= ' '; });
  const auto blank = [blanks, low](char c) {
    return !(low && c > ' ') && std::find(blanks.begin(), blanks.end(), c) != blanks.end();
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Without a CR anywhere, each line ends at its LF alone.
  const bool cr = text.find('\r') != std::string_view::npos;
  while (!text.empty()) {
    // A line ends at its first CR or LF.
    size_t end = text.find('\n');
    if (cr) {
      if (const size_t at = text.substr(0, end).find('\r'); at != std::string_view::npos) end = at;
    }
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  return lines;
}

}  // namespace lmr
