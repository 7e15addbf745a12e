// In-memory console for tests: a scripted keyboard and the last presented
// cells. Reading a key past the end of the script throws KeysExhausted.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace lmr {

class MemoryConsole : public Console {
 public:
  MemoryConsole(int cols, int rows) : cols_(cols), rows_(rows) {}
  void Measure(int& cols, int& rows) override;
  bool RichCapable() override { return rich_; }
  void Present(const std::vector<Cell>& cells, int cols, int rows,
               const CursorState& cursor) override;
  std::string ReadKey(int timeout_ms) override;
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }

  // Queues KeyCodes, one per element.
  void PushKeys(const std::vector<std::string>& keys);
  // Queues each character of text as a one-character key.
  void Type(std::string_view text);
  size_t PendingKeys() const { return keys_.size(); }
  // A scripted key stands for a key pressed while the program waits: a read
  // with timeout 0 (a poll) never returns it. Type-ahead keys are already
  // waiting: polls and waits return them first.
  void PushTypeAhead(std::string key) { ahead_.push_back(std::move(key)); }
  void SetRich(bool rich) { rich_ = rich; }
  void SetSize(int cols, int rows) { cols_ = cols, rows_ = rows; }

  const std::vector<Cell>& Presented() const { return presented_; }
  int presents() const { return presents_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }

 private:
  int cols_;
  int rows_;
  bool rich_ = true;
  std::deque<std::string> keys_;
  std::deque<std::string> ahead_;
  std::vector<Cell> presented_;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
};

}  // namespace lmr
