/*
 * Drives a program in a private tmux server by running tmux commands through the shell. Keys,
 * Type, Burst and Paste send input, while Screen and Cursor take a snapshot of the pane. The
 * program reacts in its own time, so the waiting methods repeat such snapshots through WaitUntil
 * until a condition holds or the time is up. The constructor's command line prints PROGRAM-EXITED
 * and the status after the program, and WaitForExit and Running look for that marker on the
 * screen.
 */
#include "tmux_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace lmr::e2e {

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Appends to out without clearing it. The output is read to its end even when out is null, so the
// command can finish writing before pclose waits for it. The result is -1 when the pipe cannot be
// opened or the command did not exit normally, for example on a signal.
int RunCommand(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    if (out != nullptr) out->append(buffer.data(), n);
  }
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& directory, int cols,
                         int rows) {
  static int counter = 0;
  // Process id and counter make the name unique among tests running in parallel. It names both the
  // server's socket and the session, so each session has a server to itself.
  name_ = "lmr-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // The empty configuration keeps the user's tmux settings out. The directory in XDG_STATE_HOME is
  // quoted twice, once for the shell inside tmux and once with the whole line for the shell that
  // starts tmux. The sleep keeps the pane open after the program has ended, so its last screen can
  // still be read.
  std::string cmd = "tmux -L " + name_ + " -f /dev/null new-session -d -s " + name_ + " -x " +
                    std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
                    ShellQuote(directory) + " " +
                    // Backups of sends stay in the test's directory.
                    ShellQuote("TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_STATE_HOME=" +
                               ShellQuote(directory + "/state") + " " + command +
                               "; echo PROGRAM-EXITED $?; sleep 30");
  RunCommand(cmd);
  // tmux's own status line would take up a row; without it the bottom row belongs to the program.
  RunCommand("tmux -L " + name_ + " set-option -t " + name_ + " status off");
}

TmuxSession::~TmuxSession() {
  // Ends the program too if a failed test left it running. The server may already be gone, so its
  // complaint is dropped.
  RunCommand("tmux -L " + name_ + " kill-server 2>/dev/null");
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    RunCommand("tmux -L " + name_ + " send-keys -t " + name_ + " " + ShellQuote(key));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
}

// One key at a time, as a person types.
void TmuxSession::Type(const std::string& text) {
  for (char c : text) {
    // With -l the character is sent as it is and not looked up as a key name.
    RunCommand("tmux -L " + name_ + " send-keys -l -t " + name_ + " " +
               ShellQuote(std::string(1, c)));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
}

void TmuxSession::Burst(const std::vector<std::string>& keys) {
  std::string command = "tmux -L " + name_ + " send-keys -t " + name_;
  for (const std::string& key : keys) command += " " + ShellQuote(key);
  RunCommand(command);
}

void TmuxSession::Paste(const std::string& text) {
  // The `--` lets the text begin with a dash. The -d of the next command deletes the buffer once
  // it is pasted.
  RunCommand("tmux -L " + name_ + " set-buffer -b paste -- " + ShellQuote(text));
  RunCommand("tmux -L " + name_ + " paste-buffer -p -d -b paste -t " + name_);
}

void TmuxSession::Resize(int cols, int rows) {
  RunCommand("tmux -L " + name_ + " resize-window -t " + name_ + " -x " + std::to_string(cols) +
             " -y " + std::to_string(rows));
}

std::string TmuxSession::Screen() const {
  std::string out;
  RunCommand("tmux -L " + name_ + " capture-pane -p -t " + name_, &out);
  return out;
}

std::string TmuxSession::Cursor() const {
  std::string out;
  RunCommand("tmux -L " + name_ + " display-message -p -t " + name_ + " '#{cursor_x} #{cursor_y}'",
             &out);
  return out;
}

bool TmuxSession::KeysMovingCursor(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    // Taken before the key is sent; afterwards the cursor might have moved already and the wait
    // would run to its timeout.
    const std::string before = Cursor();
    Keys({key});
    if (!WaitUntil([&] { return Cursor() != before; })) return false;
  }
  return true;
}

bool TmuxSession::TypeMovingCursor(const std::string& text) {
  for (char c : text) {
    const std::string before = Cursor();
    Type(std::string(1, c));
    if (!WaitUntil([&] { return Cursor() != before; })) return false;
  }
  return true;
}

bool TmuxSession::Steps(const std::vector<std::pair<std::string, std::string>>& steps) {
  for (const auto& [key, shows] : steps) {
    Keys({key});
    // Returns at once if the text is already on the screen, so a step should name something that
    // only its key brings up.
    if (!WaitFor(shows)) return false;
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the clock, so it is checked at least once, and once more after
  // the last sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool TmuxSession::WaitFor(const std::string& text, int timeout_ms) const {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; }, timeout_ms);
}

bool TmuxSession::WaitGone(const std::string& text, int timeout_ms) const {
  return WaitUntil([&] { return Screen().find(text) == std::string::npos; }, timeout_ms);
}

bool TmuxSession::WaitForStatus(const std::string& text, int timeout_ms) const {
  return WaitUntil(
      [&] {
        // Drops the line ends and empty rows at the bottom, so the row compared is the lowest one
        // with text. Only its first text.size() characters count.
        std::string screen = Screen();
        while (!screen.empty() && screen.back() == '\n') screen.pop_back();
        size_t last = screen.rfind('\n');
        return screen.compare(last == std::string::npos ? 0 : last + 1, text.size(), text) == 0;
      },
      timeout_ms);
}

bool TmuxSession::WaitForExit(int timeout_ms) const {
  return WaitFor("PROGRAM-EXITED", timeout_ms);
}

bool TmuxSession::Running() const {
  return Screen().find("PROGRAM-EXITED") == std::string::npos;
}

}  // namespace lmr::e2e
