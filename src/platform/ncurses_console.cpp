// The real terminal: ncursesw over the program's cell grid.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal_console.h"
#include "platform/terminal_cp437.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_output.h"
#include "platform/terminal_restore.h"

namespace lmr {

namespace {

constexpr int kMinCols = 80;
constexpr int kMinRows = 25;
// A paste whose end mark never comes ends when input pauses this long.
constexpr int kPasteGapMs = 1000;

std::string Capability(const char* name) {
  const char* seq = tigetstr(name);
  if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return "";
  return WithoutPadding(seq);
}

int KeyCodeOf(const char* name) {
  std::string seq = Capability(name);
  if (seq.empty()) return -1;
  int code = key_defined(seq.c_str());
  return code > 0 ? code : -1;
}

// Binds seq to a key code no other sequence uses; -1 when it cannot.
int BindUnusedCode(const std::string& seq) {
  int code = KEY_MAX + 1;
  for (char* bound; (bound = keybound(code, 0)) != nullptr; ++code) std::free(bound);
  return define_key(seq.c_str(), code) == OK ? code : -1;
}

TerminalStrings StringsOfTerminal() {
  TerminalStrings s;
  s.clear = Capability("clear");
  s.cup = Capability("cup");
  s.sgr0 = Capability("sgr0");
  s.bold = Capability("bold");
  s.rev = Capability("rev");
  s.smso = Capability("smso");
  s.rmso = Capability("rmso");
  s.op = Capability("op");
  s.setaf = Capability("setaf");
  s.setab = Capability("setab");
  s.auto_margin = tigetflag("am") > 0;
  s.eat_newline = tigetflag("xenl") > 0;
  return s;
}

int ColoursOfTerminal() {
  if (Capability("setaf").empty() || Capability("setab").empty()) return 0;
  return std::max(0, tigetnum("colors"));
}

class NcursesConsole : public Console {
 public:
  NcursesConsole(SCREEN* screen, FILE* in, FILE* out, int in_fd, bool utf8)
      : screen_(screen),
        in_(in),
        out_(out),
        in_fd_(in_fd),
        utf8_(utf8),
        writer_(StringsOfTerminal(), utf8, LooksFor(ColoursOfTerminal())) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, TRUE);
    set_escdelay(25);
    // ncurses keeps the cursor hidden as far as it knows (so leaving the
    // full screen shows it again); the cell writer shows and shapes it.
    curs_set(0);
    civis_ = Capability("civis");
    cnorm_ = Capability("cnorm");
    cvvis_ = Capability("cvvis");
    if (cvvis_.empty()) cvvis_ = cnorm_;
    extra_keys_.ctrl_left = KeyCodeOf("kLFT5");
    extra_keys_.ctrl_right = KeyCodeOf("kRIT5");
    const std::string paste_start = Capability("PS");
    const std::string paste_end = Capability("PE");
    const std::string paste_on = Capability("BE");
    const std::string paste_off = Capability("BD");
    if (!paste_start.empty() && !paste_end.empty() && !paste_on.empty() && !paste_off.empty()) {
      paste_start_ = BindUnusedCode(paste_start);
      paste_end_ = BindUnusedCode(paste_end);
      if (paste_start_ > 0 && paste_end_ > 0) {
        paste_on_ = paste_on;
        paste_off_ = paste_off;
      }
    }
    // ncurses takes the full screen on its first refresh; stdscr stays
    // blank from then on, so it never draws over the cell writer.
    refresh();
    Write(paste_on_);
    ArmTerminalRestore(fileno(out_), Capability("sgr0") + Capability("cnorm") + paste_off_ +
                                         Capability("rmkx") + Capability("rmcup"));
  }

  ~NcursesConsole() override {
    Write(writer_.Release() + paste_off_);
    endwin();
    DisarmTerminalRestore();
    delscreen(screen_);
    std::fclose(in_);
    std::fclose(out_);
  }

  void Measure(int& cols, int& rows) override {
    if (WaitForSize()) HandOver();
    cols = COLS;
    rows = LINES;
  }

  bool RichCapable() override { return utf8_ && ColoursOfTerminal() >= 16; }

  void Present(const std::vector<Cell>& cells, int cols, int rows,
               const CursorState& cursor) override {
    grid_ = cells;
    grid_cols_ = cols;
    grid_rows_ = rows;
    cursor_ = cursor;
    if (TooSmall()) {
      ShowTooSmall();
    } else {
      Draw();
    }
  }

  std::string ReadKey(int timeout_ms) override {
    pasted_ = false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      int wait = -1;
      if (timeout_ms >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        wait = static_cast<int>(std::max<long long>(0, left.count()));
      }
      const bool gap = pasting_ && (wait < 0 || wait > kPasteGapMs);
      wint_t ch = 0;
      int got = NextInput(gap ? kPasteGapMs : wait, ch);
      if (got == ERR) {
        if (gap) {
          pasting_ = false;
          continue;
        }
        if (timeout_ms >= 0 && wait == 0) return "";
        continue;
      }
      if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
        // A poll (a transfer asking for Esc) does not wait for the window:
        // the size message shows until it is large enough again.
        if (timeout_ms >= 0 && TooSmall()) {
          ShowTooSmall();
          continue;
        }
        WaitForSize();
        HandOver();
        Draw();
        return std::string{'\0', kResizeScan};
      }
      if (got == KEY_CODE_YES && static_cast<int>(ch) == paste_start_) {
        pasting_ = true;
        continue;
      }
      if (got == KEY_CODE_YES && static_cast<int>(ch) == paste_end_) {
        pasting_ = false;
        continue;
      }
      // Pasted text is typed text: its line ends, tabs and escapes do not
      // act as keys.
      if (pasting_ && (got == KEY_CODE_YES || ch < 0x20 || ch == 0x7F)) continue;
      std::string key = got == KEY_CODE_YES ? KeyFromCurses(static_cast<int>(ch), extra_keys_)
                                            : KeyFromChar(static_cast<char32_t>(ch));
      if (!key.empty()) {
        pasted_ = pasting_;
        return key;
      }
    }
  }

  bool Pasted() const override { return pasted_; }

  int InputFd() const override { return in_fd_; }

  void Suspend() override {
    Write(writer_.Release() + paste_off_);
    endwin();
  }

  void Resume() override {
    winsize ws{};
    if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      resizeterm(ws.ws_row, ws.ws_col);
    }
    HandOver();
    cursor_shape_ = 0;  // ncurses hides the cursor again on its way back
    Write(paste_on_);
  }

 private:
  bool TooSmall() const { return COLS < kMinCols || LINES < kMinRows; }

  // Sends all of bytes, waiting while the terminal is not ready for them. A
  // frame that cannot be sent whole is sent again whole next time.
  void Write(const std::string& bytes) {
    const int fd = fileno(out_);
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
      }
      writer_.Release();
      full_ = true;
      return;
    }
  }

  // Lets ncurses update the terminal after a size change or a shell (it
  // clears it), then the next frame repaints everything.
  void HandOver() {
    Write(writer_.Release());
    clearok(curscr, TRUE);
    refresh();
    full_ = true;
  }

  // One input from ncurses; a blocking read that fails means the terminal
  // is gone, which ends the program like a hangup.
  int NextInput(int wait, wint_t& ch) {
    wtimeout(stdscr, wait);
    errno = 0;
    int got = wget_wch(stdscr, &ch);
    if (got != ERR) {
      failed_reads_ = 0;
      return got;
    }
    // A terminal left non-blocking by another program has nothing yet.
    const bool nothing_yet = errno == EAGAIN || errno == EWOULDBLOCK;
    if (wait == 0) return got;
    pollfd p{in_fd_, POLLIN, 0};
    int ready = poll(&p, 1, wait < 0 ? -1 : 0);
    bool gone = (ready < 0 && errno != EINTR) || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (wait < 0 && !nothing_yet && ++failed_reads_ > 3) gone = true;
    if (gone) raise(SIGHUP);
    return got;
  }

  // Shows the size message until the window is large enough; keys typed
  // meanwhile are dropped, Ctrl-C leaves the program. True when it waited.
  bool WaitForSize() {
    bool waited = false;
    while (TooSmall()) {
      waited = true;
      ShowTooSmall();
      wint_t ch = 0;
      int got = NextInput(-1, ch);
      if (got == OK && ch == 3) raise(SIGINT);
    }
    return waited;
  }

  void ShowTooSmall() {
    HandOver();
    const std::string text[] = {
        "lmrconfig needs a terminal of at least " + std::to_string(kMinCols) + " x " +
            std::to_string(kMinRows) + "; this one is " + std::to_string(COLS) + " x " +
            std::to_string(LINES) + ".",
        "Make the window larger, or press Ctrl-C to leave.",
    };
    std::string out;
    for (int i = 0; i < 2; ++i) {
      out += writer_.MoveTo(i, 0);
      out += text[i].substr(0, static_cast<size_t>(std::max(0, COLS - 1)));
    }
    out += writer_.Release();
    Write(out + SetCursor(false, false));
  }

  // Sends the grid, cut or padded to the terminal's size: every cell after a
  // repaint request, else only the cells that changed since the last time.
  void Draw() {
    const int cols = COLS;
    const int rows = LINES;
    view_.assign(static_cast<size_t>(cols) * rows, Cell{});
    for (int r = 0; r < std::min(rows, grid_rows_); ++r) {
      for (int c = 0; c < std::min(cols, grid_cols_); ++c) {
        view_[static_cast<size_t>(r) * cols + c] = grid_[static_cast<size_t>(r) * grid_cols_ + c];
      }
    }
    std::string out = writer_.Update(view_, cols, rows, full_);
    full_ = false;
    const bool inside = cursor_.row >= 1 && cursor_.row <= std::min(rows, grid_rows_) &&
                        cursor_.col >= 1 && cursor_.col <= std::min(cols, grid_cols_);
    const bool visible = cursor_.visible && inside;
    if (visible) out += writer_.MoveTo(cursor_.row - 1, cursor_.col - 1);
    out += SetCursor(visible, cursor_.block);
    Write(out);
  }

  std::string SetCursor(bool visible, bool block) {
    int shape = !visible ? 0 : block ? 2 : 1;
    if (shape == cursor_shape_) return "";
    cursor_shape_ = shape;
    return shape == 0 ? civis_ : shape == 2 ? cvvis_ : cnorm_;
  }

  SCREEN* screen_;
  FILE* in_;
  FILE* out_;
  int in_fd_;
  bool utf8_;
  CellWriter writer_;
  ExtraKeyCodes extra_keys_;
  std::string civis_, cnorm_, cvvis_;
  int paste_start_ = -1;  // key codes of the paste marks, -1 without
  int paste_end_ = -1;
  std::string paste_on_, paste_off_;
  bool pasting_ = false;
  bool pasted_ = false;     // the last key came from a paste
  std::vector<Cell> grid_;  // the last grid given to Present
  std::vector<Cell> view_;  // the grid at the terminal's size
  int grid_cols_ = 0;
  int grid_rows_ = 0;
  CursorState cursor_;
  bool full_ = true;
  int cursor_shape_ = 0;
  int failed_reads_ = 0;
};

}  // namespace

std::unique_ptr<Console> OpenTerminalConsole(const TerminalSetup& setup) {
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  SaveTerminalModes(setup.in_fd);
  FILE* in = fdopen(dup(setup.in_fd), "r");
  FILE* out = fdopen(dup(setup.out_fd), "w");
  if (in == nullptr || out == nullptr) {
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    return nullptr;
  }
  SCREEN* screen = newterm(setup.term, out, in);
  if (screen == nullptr) {
    std::fclose(in);
    std::fclose(out);
    return nullptr;
  }
  set_term(screen);
  if (Capability("cup").empty()) {
    // A terminal that cannot place the cursor cannot show the screens.
    endwin();
    delscreen(screen);
    std::fclose(in);
    std::fclose(out);
    return nullptr;
  }
  return std::make_unique<NcursesConsole>(screen, in, out, setup.in_fd, utf8);
}

std::unique_ptr<Console> MakeTerminalConsole() {
  std::setlocale(LC_ALL, "");
  auto console = OpenTerminalConsole(TerminalSetup{});
  if (console == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "lmrconfig: cannot use the terminal (TERM=%s)\n",
                 term != nullptr ? term : "");
    std::exit(1);
  }
  return console;
}

}  // namespace lmr
