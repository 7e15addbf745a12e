/*
 * Keeps what is needed to put the terminal back in one static record, and uses it from whichever
 * exit comes first. SaveTerminalModes fills in the modes, ArmTerminalRestore adds the reset bytes
 * and hooks the signals, terminate and exit, and DisarmTerminalRestore unhooks the first two. The
 * armed flag lets the restore run once per arming, however many of the hooks fire.
 */
#include "platform/terminal_restore.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace lmr {

namespace {

constexpr std::array<int, 9> kSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                         SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// A signal handler can reach only static storage, so this one record is the
// exception to the rule against mutable globals.
struct RestoreState {
  volatile sig_atomic_t armed = 0;
  bool have_modes = false;
  bool atexit_done = false;
  int in_fd = 0;
  int out_fd = 1;
  termios modes{};
  std::array<char, 256> reset{};
  size_t reset_len = 0;
  std::array<struct sigaction, kSignals.size()> previous{};
  std::terminate_handler previous_terminate = nullptr;
};

RestoreState state;

void Restore() {
  if (!state.armed) return;
  // Cleared before the work, so a signal arriving during it does not start a second restore.
  state.armed = 0;
  if (state.reset_len > 0) (void)!write(state.out_fd, state.reset.data(), state.reset_len);
  // TCSADRAIN waits until the reset bytes are out before the modes change.
  if (state.have_modes) tcsetattr(state.in_fd, TCSADRAIN, &state.modes);
}

void OnSignal(int sig) {
  Restore();
  // With the default action back, the raised signal ends the process, and the parent sees the true
  // cause.
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnTerminate() {
  Restore();
  if (state.previous_terminate != nullptr) state.previous_terminate();
  // The SIGABRT from here reaches OnSignal, whose Restore then finds armed at 0.
  std::abort();
}

}  // namespace

void SaveTerminalModes(int fd) {
  state.in_fd = fd;
  state.have_modes = tcgetattr(fd, &state.modes) == 0;
}

void ArmTerminalRestore(int out_fd, std::string_view reset) {
  state.out_fd = out_fd;
  state.reset_len = std::min(reset.size(), state.reset.size());
  std::memcpy(state.reset.data(), reset.data(), state.reset_len);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &state.previous[i]);
  state.previous_terminate = std::set_terminate(OnTerminate);
  // An exit function cannot be taken back, so it is registered once and does nothing while
  // disarmed.
  if (!state.atexit_done) state.atexit_done = std::atexit(Restore) == 0;
  // Set last: a signal before this point must not use a half-filled record.
  state.armed = 1;
}

void DisarmTerminalRestore() {
  if (!state.armed) return;
  state.armed = 0;
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
  std::set_terminate(state.previous_terminate);
}

}  // namespace lmr
