/*
 * Plays the terminal for tests: keys come from two queues, and only the cells presented last are
 * kept.
 */
#include "testing/memory_console.h"

namespace lmr {

void MemoryConsole::Measure(int& cols, int& rows) {
  cols = cols_;
  rows = rows_;
}

void MemoryConsole::Present(const std::vector<Cell>& cells, int, int, const CursorState&) {
  presented_ = cells;
  ++presents_;
}

std::string MemoryConsole::ReadKey(int timeout_ms) {
  if (!ahead_.empty()) {
    std::string key = std::move(ahead_.front());
    ahead_.pop_front();
    return key;
  }
  // Scripted keys lie below this line, which is what hides them from a poll.
  if (timeout_ms == 0) return "";
  if (keys_.empty()) {
    // A wait without limit would hang the test, so it throws; a limited one returns at once,
    // without sleeping.
    if (timeout_ms < 0) throw KeysExhausted();
    return "";
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void MemoryConsole::PushKeys(const std::vector<std::string>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void MemoryConsole::Type(std::string_view text) {
  for (char c : text) keys_.emplace_back(1, c);
}

}  // namespace lmr
