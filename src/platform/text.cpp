#include "platform/text.h"

#include <cstring>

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
  LineReader reader(text);
  for (std::string_view line; reader.Next(line);) lines.push_back(line);
  return lines;
}

LineReader::LineReader(std::string_view text)
    : rest_(text), has_cr_(!text.empty() && std::memchr(text.data(), '\r', text.size())) {}

bool LineReader::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  // A line ends at its first CR or LF (a search for each, the second within
  // the line the first found).
  const char* const text = rest_.data();
  const size_t size = rest_.size();
  const void* lf = std::memchr(text, '\n', size);
  size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text) : size;
  if (const void* cr = has_cr_ ? std::memchr(text, '\r', end) : nullptr) {
    end = static_cast<size_t>(static_cast<const char*>(cr) - text);
  }
  line = std::string_view(text, end);
  if (end == size) {
    rest_ = {};
    return true;
  }
  const bool crlf = text[end] == '\r' && end + 1 < size && text[end + 1] == '\n';
  const size_t next = end + (crlf ? 2 : 1);
  rest_ = std::string_view(text + next, size - next);
  return true;
}

}  // namespace lmr
