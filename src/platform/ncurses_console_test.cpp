// The terminal console on a real pseudo-terminal: escape sequences written
// to the master side come out as key codes, presented cells go out as
// Unicode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/terminal_console.h"

namespace lmr {
namespace {

std::string Ext(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// A pseudo-terminal of 80 x 25; false when none could be had.
bool OpenPty(int& master, int& slave) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  return openpty(&master, &slave, nullptr, nullptr, &ws) == 0;
}

class PtyConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    ASSERT_TRUE(OpenPty(master_, slave_));
    reader_ = std::thread([this] { Drain(); });
    console_ = OpenTerminalConsole(TerminalSetup{"xterm-256color", slave_, slave_});
    ASSERT_NE(console_, nullptr);
  }

  void TearDown() override {
    console_.reset();
    close(slave_);
    reader_.join();
    close(master_);
    std::setlocale(LC_ALL, "C");
  }

  // Collects what the program sends until the slave side is closed.
  void Drain() {
    char buf[4096];
    for (;;) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buf, static_cast<size_t>(n));
      changed_.notify_all();
    }
  }

  // Output since mark once it holds needle (bounded, so a fault fails).
  std::string OutputWith(size_t mark, const std::string& needle) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5),
                      [&] { return output_.find(needle, mark) != std::string::npos; });
    return output_.substr(std::min(mark, output_.size()));
  }

  size_t Mark() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_.size();
  }

  void Send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string output_;
  std::unique_ptr<Console> console_;
};

TEST_F(PtyConsole, DecodesKeys) {
  struct Case {
    std::string bytes;
    std::string key;
  };
  const Case cases[] = {
      {"\x1bOA", Ext(72)},
      {"\x1bOH", Ext(71)},
      {"\x1bOF", Ext(79)},
      {"\x1b[5~", Ext(73)},
      {"\x1b[6~", Ext(81)},
      {"\x1b[2~", Ext(82)},
      {"\x1b[3~", Ext(83)},
      {"\x1bOP", Ext(59)},
      {"\x1b[24~", Ext(134)},
      {"\x1b[Z", Ext(15)},
      {"\x1b[1;5D", Ext(115)},
      {"\x1b[1;5C", Ext(116)},
      {"\x7f", "\b"},
      {"\r", "\r"},
      {"\n", "\r"},
      {"\t", "\t"},
      {"z", "z"},
      {"\xc3\xa9", "\x82"},
      {"\x1b", "\x1b"},  // a lone Esc comes after the short delay
  };
  for (const Case& c : cases) {
    Send(c.bytes);
    EXPECT_EQ(console_->ReadKey(5000), c.key) << c.bytes.substr(1);
  }
  EXPECT_EQ(console_->ReadKey(0), "");
  int cols = 0, rows = 0;
  console_->Measure(cols, rows);
  EXPECT_EQ(cols, 80);
  EXPECT_EQ(rows, 25);
}

// Where the terminal offers bracketed paste it is turned on, and a paste
// comes in as typed characters: its line ends, tabs and escapes do not act.
TEST_F(PtyConsole, PasteIsTypedText) {
  EXPECT_NE(OutputWith(0, "\x1b[?2004h").find("\x1b[?2004h"), std::string::npos);
  Send("\x1b[200~145.1\r\n\t\x1bOA25\x1b[201~");
  std::string typed;
  for (int i = 0; i < 7; ++i) {
    typed += console_->ReadKey(5000);
    EXPECT_TRUE(console_->Pasted()) << i;
  }
  EXPECT_EQ(typed, "145.125");
  Send("\r");
  EXPECT_EQ(console_->ReadKey(5000), "\r");  // after the paste, Enter is a key again
  EXPECT_FALSE(console_->Pasted());
  EXPECT_EQ(console_->ReadKey(0), "");
}

TEST_F(PtyConsole, SendsCellsAsUnicodeAndOnlyChangesAfterwards) {
  std::vector<Cell> cells(80 * 25);
  const std::string hello = "HELLO";
  for (size_t i = 0; i < hello.size(); ++i) cells[80 * 2 + i] = Cell{uint8_t(hello[i]), 0x1F};
  cells[0] = Cell{0xDA, 0x07};
  cells[1] = Cell{0xC4, 0x07};
  size_t mark = Mark();
  console_->Present(cells, 80, 25, CursorState{});
  std::string first = OutputWith(mark, "HELLO");
  EXPECT_NE(first.find("\u250C\u2500"), std::string::npos);
  EXPECT_NE(first.find("HELLO"), std::string::npos);

  cells[80 * 10 + 5] = Cell{'Q', 0x07};
  mark = Mark();
  console_->Present(cells, 80, 25, CursorState{});
  std::string second = OutputWith(mark, "Q");
  EXPECT_NE(second.find('Q'), std::string::npos);
  EXPECT_EQ(second.find("HELLO"), std::string::npos);
  EXPECT_EQ(second.find("\u250C"), std::string::npos);
}

// The cursor is put where the screen memory has it and shown in its shape
// only while it is visible.
TEST_F(PtyConsole, CursorShownWhereAndAsAsked) {
  std::vector<Cell> cells(80 * 25);
  size_t mark = Mark();
  console_->Present(cells, 80, 25, CursorState{6, 18, true, false});
  std::string shown = OutputWith(mark, "\x1b[?25h");
  EXPECT_NE(shown.find("\x1b[6;18H"), std::string::npos) << shown;
  mark = Mark();
  console_->Present(cells, 80, 25, CursorState{6, 18, true, true});
  EXPECT_NE(OutputWith(mark, "\x1b[?12;25h").find("\x1b[?12;25h"), std::string::npos);
  mark = Mark();
  console_->Present(cells, 80, 25, CursorState{6, 18, false, false});
  EXPECT_NE(OutputWith(mark, "\x1b[?25l").find("\x1b[?25l"), std::string::npos);
}

// A terminal that takes output slower than a frame comes (its buffer full,
// the descriptor non-blocking) still gets the whole frame.
TEST(PtyConsoleSlow, AFrameLargerThanTheTerminalTakesArrivesWhole) {
  std::setlocale(LC_ALL, "C.UTF-8");
  int master = -1;
  int slave = -1;
  ASSERT_TRUE(OpenPty(master, slave));
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  std::string output;
  std::thread reader([&] {
    // Late, so that the frame meets a full buffer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char buf[4096];
    for (;;) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return;
      output.append(buf, static_cast<size_t>(n));
    }
  });
  {
    auto console = OpenTerminalConsole(TerminalSetup{"xterm-256color", slave, slave});
    ASSERT_NE(console, nullptr);
    std::vector<Cell> cells(80 * 25);
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = Cell{'x', uint8_t(i % 2 ? 0x1F : 0x4E)};
    const std::string end = "END";
    for (size_t i = 0; i < end.size(); ++i) cells[80 * 24 + 70 + i] = Cell{uint8_t(end[i]), 0x07};
    console->Present(cells, 80, 25, CursorState{});
  }
  close(slave);
  reader.join();
  close(master);
  EXPECT_GT(output.size(), 16000u);
  EXPECT_NE(output.find("END"), std::string::npos);
  std::setlocale(LC_ALL, "C");
}

// A terminal that cannot place the cursor cannot show the screens.
TEST(PtyConsoleDumb, ATerminalWithoutCursorMovesIsRefused) {
  int master = -1;
  int slave = -1;
  ASSERT_TRUE(OpenPty(master, slave));
  EXPECT_EQ(OpenTerminalConsole(TerminalSetup{"dumb", slave, slave}), nullptr);
  EXPECT_NE(OpenTerminalConsole(TerminalSetup{"vt100", slave, slave}), nullptr);
  close(slave);
  close(master);
}

// Waits for a key on a terminal whose far side has gone away.
void WaitOnLostTerminal() {
  alarm(10);  // a wait that never ends fails the test instead of hanging it
  std::setlocale(LC_ALL, "C.UTF-8");
  int master = -1;
  int slave = -1;
  if (!OpenPty(master, slave)) _exit(1);
  auto console = OpenTerminalConsole(TerminalSetup{"xterm-256color", slave, slave});
  if (console == nullptr) _exit(2);
  close(master);
  console->ReadKey(-1);
  _exit(3);
}

// Reads keys from a terminal left non-blocking by another program, after a
// byte that is no character; exits 0 when the key after it arrives.
void ReadAfterAStrayByteWithoutBlocking() {
  alarm(10);
  std::setlocale(LC_ALL, "C.UTF-8");
  int master = -1;
  int slave = -1;
  if (!OpenPty(master, slave)) _exit(1);
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  std::thread reader([master] {
    char buf[4096];
    while (read(master, buf, sizeof buf) > 0) {
    }
  });
  reader.detach();
  auto console = OpenTerminalConsole(TerminalSetup{"xterm-256color", slave, slave});
  if (console == nullptr) _exit(2);
  std::thread typist([master] {
    for (const char* key : {"\xff", "\xc3", "a", "\xff\xff\xff\xff\xff", "z"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (write(master, key, std::strlen(key)) < 0) return;
    }
  });
  typist.detach();
  std::string keys;
  while (keys.find('z') == std::string::npos) keys += console->ReadKey(-1);
  _exit(keys.find('a') != std::string::npos ? 0 : 4);
}

TEST(PtyConsoleDeath, ANonBlockingTerminalIsNotTakenForALostOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadAfterAStrayByteWithoutBlocking(), ::testing::ExitedWithCode(0), "");
}

// A lost terminal ends the program as a hang-up would, instead of leaving it
// spinning on failed reads.
TEST(PtyConsoleDeath, LostTerminalEndsTheWaitWithAHangUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(WaitOnLostTerminal(), ::testing::KilledBySignal(SIGHUP), "");
}

// SIGTERM while the console is open: the terminal leaves the full-screen
// mode and gets its line modes back before the program ends by the signal.
TEST(PtyConsoleDeath, TerminationRestoresTheTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_TRUE(OpenPty(master, slave));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(10);
    std::setlocale(LC_ALL, "C.UTF-8");
    auto console = OpenTerminalConsole(TerminalSetup{"xterm-256color", slave, slave});
    if (console == nullptr) _exit(2);
    raise(SIGTERM);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  termios modes{};
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u);
  EXPECT_NE(modes.c_lflag & ECHO, 0u);
  close(slave);
  std::string output;
  char buf[4096];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) output.append(buf, static_cast<size_t>(n));
  close(master);
  EXPECT_NE(output.find("\x1b[?1049h"), std::string::npos);   // entered the full screen
  EXPECT_NE(output.rfind("\x1b[?1049l"), std::string::npos);  // and left it again
  EXPECT_GT(output.rfind("\x1b[?1049l"), output.rfind("\x1b[?1049h"));
}

}  // namespace
}  // namespace lmr
