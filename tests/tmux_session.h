// Runs the real program in a detached tmux session and reads its screen.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/temp_directory.h"

namespace lmr::e2e {

// How long a wait for a state lasts before the test fails: long enough for
// a sanitizer build on a machine loaded by parallel tests and builds; a
// passing test never waits it out.
inline constexpr int kWaitMs = 30000;

class TmuxSession {
 public:
  // Starts command (run through the shell in directory) in a window of
  // cols x rows with TERM=xterm-256color.
  TmuxSession(const std::string& command, const std::string& directory, int cols, int rows);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // tmux key names ("Escape", "Enter", "Down", "F1") or literal text.
  void Keys(const std::vector<std::string>& keys);
  void Type(const std::string& text);
  // The keys in one go, as a burst from a fast typist or a slow link.
  void Burst(const std::vector<std::string>& keys);
  // text as the terminal pastes it (bracketed where the program asks so).
  void Paste(const std::string& text);
  // Keys that move the cursor (an arrow key on an edit screen, a character
  // typed into an input): each is sent once the one before has moved it.
  // False when one did not move it in time.
  bool KeysMovingCursor(const std::vector<std::string>& keys);
  bool TypeMovingCursor(const std::string& text);
  // Makes the window cols x rows, as a user dragging its corner.
  void Resize(int cols, int rows);
  // The cursor's column and row.
  std::string Cursor() const;
  std::string Screen() const;
  // Each key once the screen shows what the key before it brought (a menu
  // opening, a prompt): {key, text} pairs; false when a text did not come.
  bool Steps(const std::vector<std::pair<std::string, std::string>>& steps);
  // Polls the screen until it contains text; false after timeout_ms.
  bool WaitFor(const std::string& text, int timeout_ms = kWaitMs) const;
  // Polls until the screen no longer contains text.
  bool WaitGone(const std::string& text, int timeout_ms = kWaitMs) const;
  // Polls until the bottom row (the status line) begins with text.
  bool WaitForStatus(const std::string& text, int timeout_ms = kWaitMs) const;
  // Polls until the program has ended.
  bool WaitForExit(int timeout_ms = kWaitMs) const;
  bool Running() const;

 private:
  std::string name_;
};

using TempDir = TempDirectory;

// Polls done() until it is true; false after timeout_ms.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms = kWaitMs);

std::string ShellQuote(const std::string& text);
// The whole contents of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
// Runs a shell command; returns its exit status and fills out with stdout.
int RunCommand(const std::string& command, std::string* out = nullptr);

}  // namespace lmr::e2e
