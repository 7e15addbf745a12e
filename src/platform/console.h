// The terminal behind the screen memory: a real ncursesw terminal or an
// in-memory one with a scripted keyboard for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace lmr {

// One screen cell: a code page 437 character and a 16-colour attribute
// (foreground in the low nibble, background in the high nibble).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int row = 1;  // 1-based
  int col = 1;
  bool visible = false;
  bool block = false;  // full block (overtype) or the lower part
};

class Console {
 public:
  virtual ~Console() = default;
  // The terminal's size in cells.
  virtual void Measure(int& cols, int& rows) = 0;
  // True when the display can show bright backgrounds and line drawing.
  virtual bool RichCapable() = 0;
  // Shows the cells (cols x rows, row after row); only changed cells are sent.
  virtual void Present(const std::vector<Cell>& cells, int cols, int rows,
                       const CursorState& cursor) = 0;
  // A key as a KeyCode (one character, or a zero byte and a scan code).
  // timeout_ms < 0 blocks; returns "" when no key came in time. A zero byte
  // and kResizeScan say the terminal changed size (it is repainted already).
  static constexpr char kResizeScan = '\xFF';
  virtual std::string ReadKey(int timeout_ms) = 0;
  // File descriptor that becomes readable when a key is waiting, or -1.
  virtual int InputFd() const { return -1; }
  // Hands the terminal back (before a shell) and takes it again after.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

// Thrown by the in-memory console when a test's key script has run out.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("scripted keys exhausted") {}
};

std::unique_ptr<Console> MakeTerminalConsole();

}  // namespace lmr
