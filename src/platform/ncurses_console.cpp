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
#include "platform/terminal_restore.h"

namespace lmr {

namespace {

constexpr int kMinCols = 80;
constexpr int kMinRows = 25;

// How one attribute byte is drawn: a colour pair and video attributes.
struct Look {
  short pair = 0;
  attr_t attrs = A_NORMAL;
};

// The 16-colour palette's order (black, blue, green, cyan, red, magenta,
// brown, grey) in curses colour numbers.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

short CursesColour(int c) {
  return static_cast<short>(kCursesColour[c & 7] + (c & 8));
}

// Pair 0 is grey on black (assume_default_colors), so the pair numbers of
// attribute 0x07 and 0x00 trade places.
short PairNumber(int key) {
  return static_cast<short>(key == 0x07 ? 0 : key == 0 ? 0x07 : key);
}

int KeyCodeOf(const char* name) {
  const char* seq = tigetstr(name);
  if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return -1;
  int code = key_defined(seq);
  return code > 0 ? code : -1;
}

std::string Capability(const char* name) {
  const char* seq = tigetstr(name);
  if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) return "";
  return seq;
}

class NcursesConsole : public Console {
 public:
  NcursesConsole(SCREEN* screen, FILE* in, FILE* out, int in_fd, bool utf8)
      : screen_(screen), in_(in), out_(out), in_fd_(in_fd), utf8_(utf8) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(25);
    curs_set(0);
    BuildLooks();
    extra_keys_.ctrl_left = KeyCodeOf("kLFT5");
    extra_keys_.ctrl_right = KeyCodeOf("kRIT5");
    ArmTerminalRestore(fileno(out_), Capability("sgr0") + Capability("cnorm") + Capability("rmkx") +
                                         Capability("rmcup"));
  }

  ~NcursesConsole() override {
    endwin();
    DisarmTerminalRestore();
    delscreen(screen_);
    std::fclose(in_);
    std::fclose(out_);
  }

  void Measure(int& cols, int& rows) override {
    WaitForSize();
    cols = COLS;
    rows = LINES;
  }

  bool RichCapable() override { return utf8_ && COLORS >= 16; }

  void Present(const std::vector<Cell>& cells, int cols, int rows,
               const CursorState& cursor) override {
    if (cols != grid_cols_ || rows != grid_rows_) full_ = true;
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
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      int wait = -1;
      if (timeout_ms >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        wait = static_cast<int>(std::max<long long>(0, left.count()));
      }
      wint_t ch = 0;
      int got = NextInput(wait, ch);
      if (got == ERR) {
        if (timeout_ms >= 0 && wait == 0) return "";
        continue;
      }
      if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
        full_ = true;
        WaitForSize();
        Draw();
        return std::string{'\0', kResizeScan};
      }
      std::string key = got == KEY_CODE_YES ? KeyFromCurses(static_cast<int>(ch), extra_keys_)
                                            : KeyFromChar(static_cast<char32_t>(ch));
      if (!key.empty()) return key;
    }
  }

  int InputFd() const override { return in_fd_; }

  void Suspend() override { endwin(); }

  void Resume() override {
    winsize ws{};
    if (ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      resizeterm(ws.ws_row, ws.ws_col);
    }
    clearok(curscr, TRUE);
    full_ = true;
    refresh();
  }

 private:
  bool TooSmall() const { return COLS < kMinCols || LINES < kMinRows; }

  // One input from ncurses; a blocking read that fails means the terminal
  // is gone, which ends the program like a hangup.
  int NextInput(int wait, wint_t& ch) {
    wtimeout(stdscr, wait);
    int got = wget_wch(stdscr, &ch);
    if (got != ERR) {
      failed_reads_ = 0;
      return got;
    }
    if (wait == 0) return got;
    pollfd p{in_fd_, POLLIN, 0};
    int ready = poll(&p, 1, wait < 0 ? -1 : 0);
    bool gone = (ready < 0 && errno != EINTR) || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (wait < 0 && ++failed_reads_ > 3) gone = true;
    if (gone) raise(SIGHUP);
    return got;
  }

  // Shows the size message until the window is large enough; keys typed
  // meanwhile are dropped, Ctrl-C leaves the program.
  void WaitForSize() {
    while (TooSmall()) {
      ShowTooSmall();
      wint_t ch = 0;
      int got = NextInput(-1, ch);
      if (got == OK && ch == 3) raise(SIGINT);
    }
  }

  void ShowTooSmall() {
    std::string text = "lmrconfig needs a terminal of at least 80 x 25; this one is " +
                       std::to_string(COLS) + " x " + std::to_string(LINES);
    erase();
    attrset(A_NORMAL);
    color_set(0, nullptr);
    mvaddnstr(0, 0, text.c_str(), COLS);
    SetCursor(false, false);
    refresh();
    full_ = true;
  }

  void BuildLooks() {
    if (has_colors() && start_color() == OK) {
      // With a pair of its own for every attribute, normal text needs no
      // attribute reset between runs (a switch costs one colour change) and
      // pair 0 can stay the terminal's own, which is cheapest to return to.
      const bool spare = COLORS >= 16 && COLOR_PAIRS > 256;
      if (spare) {
        use_default_colors();
      } else {
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      }
      if (COLORS >= 16 && COLOR_PAIRS >= 256) {
        for (int a = 0; a < 256; ++a) {
          short pair = spare ? static_cast<short>(a + 1) : PairNumber(a);
          if (pair != 0) init_pair(pair, CursesColour(a & 15), CursesColour(a >> 4));
          looks_[a] = Look{pair, A_NORMAL};
        }
        return;
      }
      if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        for (int a = 0; a < 256; ++a) {
          int key = ((a >> 4) & 7) * 8 + (a & 7);
          short pair = PairNumber(key);
          if (pair != 0 && a < 0x80 && (a & 8) == 0) {
            init_pair(pair, CursesColour(a & 7), CursesColour((a >> 4) & 7));
          }
          looks_[a] = Look{pair, (a & 8) != 0 ? A_BOLD : A_NORMAL};
        }
        return;
      }
    }
    for (int a = 0; a < 256; ++a) {
      attr_t attrs = (a & 0x70) != 0 ? A_REVERSE : A_NORMAL;
      if ((a & 8) != 0) attrs |= A_BOLD;
      looks_[a] = Look{0, attrs};
    }
  }

  void PutCell(int row, int col, Cell cell) {
    wchar_t text[2] = {0, 0};
    text[0] = utf8_ ? static_cast<wchar_t>(Cp437ToUnicode(cell.ch))
                    : static_cast<wchar_t>(Cp437ToAscii(cell.ch));
    const Look& look = looks_[cell.attr];
    cchar_t cc;
    setcchar(&cc, text, look.attrs, look.pair, nullptr);
    mvwadd_wchnstr(stdscr, row, col, &cc, 1);
  }

  // Sends the grid: every cell after a repaint request, else only the cells
  // that changed since the last time.
  void Draw() {
    const bool all = full_ || shown_.size() != grid_.size();
    if (all) {
      erase();
      shown_ = grid_;
      full_ = false;
    }
    const int rows = std::min(grid_rows_, LINES);
    const int cols = std::min(grid_cols_, COLS);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const size_t i = static_cast<size_t>(r) * grid_cols_ + c;
        if (!all && grid_[i] == shown_[i]) continue;
        PutCell(r, c, grid_[i]);
        shown_[i] = grid_[i];
      }
    }
    const bool inside =
        cursor_.row >= 1 && cursor_.row <= rows && cursor_.col >= 1 && cursor_.col <= cols;
    if (inside) move(cursor_.row - 1, cursor_.col - 1);
    SetCursor(cursor_.visible && inside, cursor_.block);
    refresh();
  }

  void SetCursor(bool visible, bool block) {
    int shape = !visible ? 0 : block ? 2 : 1;
    if (shape != cursor_shape_) {
      curs_set(shape);
      cursor_shape_ = shape;
    }
  }

  SCREEN* screen_;
  FILE* in_;
  FILE* out_;
  int in_fd_;
  bool utf8_;
  ExtraKeyCodes extra_keys_;
  std::array<Look, 256> looks_{};
  std::vector<Cell> grid_;   // the last grid given to Present
  std::vector<Cell> shown_;  // what the terminal shows of it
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
