/*
 * Opens serial lines in raw mode at a few fixed speeds and moves bytes without blocking, leaving
 * the waiting to poll. Reads, writes and waits share the port's pace: writes note how long the
 * line will be busy, reads judge whether bytes arrive at line speed, and waits use both to sleep
 * through several bytes instead of waking for each. A wait that slept this way reports the port
 * ready without looking, so a read has to follow. The pseudo-terminal pair gets the same raw mode.
 */
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/errors.h"
#include "platform/files.h"

namespace lmr {

// The source is left with fd -1, so its destructor closes nothing and one object owns the
// descriptor.
SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      exclusive(std::exchange(other.exclusive, false)),
      speed(std::exchange(other.speed, 0)),
      pace(std::exchange(other.pace, {})) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    CloseSerialPort(*this);
    fd = std::exchange(other.fd, -1);
    exclusive = std::exchange(other.exclusive, false);
    speed = std::exchange(other.speed, 0);
    pace = std::exchange(other.pace, {});
  }
  return *this;
}

SerialPort::~SerialPort() {
  CloseSerialPort(*this);
}

namespace {

// How long a device may refuse bytes before the write gives up.
constexpr int kWriteTimeoutMs = 2000;

speed_t SpeedCode(int speed) {
  switch (speed) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    default:
      // B0 stands for an unsupported speed here. To termios it means hang up, so OpenSerialPort
      // refuses it before touching the device.
      return B0;
  }
}

// Sets 8 data bits, no parity, two stop bits and no flow control, with modem status lines ignored.
// VMIN and VTIME of 0 make a read return at once when nothing has come.
int MakeRaw(int fd, speed_t speed) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return errno == ENOTTY ? kErrNotSerialPort : ErrorFromErrno(errno);
  cfmakeraw(&tio);
  tio.c_cflag &= ~(PARENB | CRTSCTS | CSIZE);
  tio.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return ErrorFromErrno(errno);
  return 0;
}

}  // namespace

int OpenSerialPort(const std::string& device, int speed, SerialPort& port) {
  // Closing first lets a port be reopened on the same device without meeting its own lock. After
  // any failure port stays closed, as it is assigned only at the end.
  CloseSerialPort(port);
  speed_t code = SpeedCode(speed);
  if (code == B0) return kErrInvalidArgument;
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A port opened for exclusive use by another program answers EBUSY.
  if (fd < 0) return errno == EBUSY ? kErrPortBusy : ErrorFromErrno(errno);
  // From here opened owns the descriptor, so each early return closes it and drops the lock with
  // it.
  SerialPort opened;
  opened.fd = fd;
  opened.speed = speed;
  opened.pace.last_data = std::chrono::steady_clock::now();
  // This lock stops only programs that ask for it too; TIOCEXCL below works on the opens
  // themselves.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? kErrPortBusy : ErrorFromErrno(errno);
  }
  if (int err = MakeRaw(fd, code); err != 0) return err;
  // Refuses further opens of the device while it is ours.
  if (ioctl(fd, TIOCEXCL) == 0) {
    opened.exclusive = true;
  } else if (errno != ENOTTY && errno != EINVAL) {
    return ErrorFromErrno(errno);
  }
  // Devices without modem lines, such as a pseudo-terminal, refuse this request, and that is
  // accepted.
  int lines = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
    return ErrorFromErrno(errno);
  }
  port = std::move(opened);
  return 0;
}

void CloseSerialPort(SerialPort& port) {
  if (port.fd < 0) return;
  // The exclusive mark belongs to the terminal and not to this descriptor, so it is cleared while
  // the descriptor is still open.
  if (port.exclusive) ioctl(port.fd, TIOCNXCL);
  close(port.fd);
  port.fd = -1;
  port.exclusive = false;
}

namespace {

// Notes what a read took. Woken by the port, a paced line has brought one
// byte; a read of more than the line could carry since the bytes before
// shows a far end faster than the line (a pseudo-terminal, say).
void NotePace(SerialPort& port, int taken) {
  SerialPort::Pace& pace = port.pace;
  // A timed sleep counts for one read only, so the flag is cleared even when nothing came.
  bool slept = std::exchange(pace.slept, false);
  pace.last_read = taken;
  if (taken == 0 || port.speed <= 0) return;
  auto now = std::chrono::steady_clock::now();
  long long micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now - pace.last_data).count();
  // At 2400 baud, 100000 microseconds carry 240 bits, which makes 240 / kLineBitsPerByte whole
  // bytes.
  long long carried = micros * port.speed / (1000000LL * kLineBitsPerByte);
  pace.last_data = now;
  // The extra byte allows for the rounding down, so a single byte never counts as too fast. After
  // a timed sleep a single byte proves nothing, and paced keeps its value.
  if (taken > carried + 1) {
    pace.paced = false;
  } else if (taken == 1 && !slept) {
    pace.paced = true;
  }
}

}  // namespace

// Appends to data and returns 0 even when nothing was waiting. Bytes read before an error stay in
// data. A read of exactly 1024 bytes may have left more, so the loop asks again.
int ReadWaiting(SerialPort& port, std::string& data) {
  char buffer[1024];
  int taken = 0;
  for (;;) {
    ssize_t got = read(port.fd, buffer, sizeof buffer);
    if (got > 0) {
      data.append(buffer, static_cast<size_t>(got));
      taken += static_cast<int>(got);
      // A short read took all there was: asking again would only say so.
      if (static_cast<size_t>(got) < sizeof buffer) break;
      continue;
    }
    if (got == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;
    if (errno != EINTR) {
      NotePace(port, taken);
      return ErrorFromErrno(errno);
    }
  }
  NotePace(port, taken);
  return 0;
}

int WriteAll(SerialPort& port, std::string_view data) {
  int err = WriteAllTo(port.fd, data, kWriteTimeoutMs);
  if (err == 0 && port.speed > 0) {
    auto now = std::chrono::steady_clock::now();
    auto line = std::chrono::microseconds(1000000LL * kLineBitsPerByte *
                                          static_cast<long long>(data.size()) / port.speed);
    // A write during an earlier one's sending time extends that time; on an idle line the count
    // starts now.
    port.pace.sending_until = std::max(port.pace.sending_until, now) + line;
  }
  return err;
}

int DiscardInput(SerialPort& port) {
  tcflush(port.fd, TCIFLUSH);
  std::string dropped;
  // This read takes bytes that arrived after the flush and reports a port that has failed.
  return ReadWaiting(port, dropped);
}

// A negative extra_fd means there is none, and a negative timeout_ms waits without limit unless
// the timed sleep applies. more_bytes is how many bytes the caller still expects.
WaitResult WaitReadable(SerialPort& port, int extra_fd, int timeout_ms, int more_bytes) {
  pollfd fds[2] = {{port.fd, POLLIN, 0}, {extra_fd, POLLIN, 0}};
  WaitResult result;
  bool busy = port.pace.last_read > 0 || std::chrono::steady_clock::now() < port.pace.sending_until;
  if (more_bytes > 1 && port.pace.paced && busy && timeout_ms != 0) {
    // Rounds up to whole milliseconds, so the sleep does not end just before the last byte: 10.4
    // becomes 11.
    long long line_ms = (1000LL * kLineBitsPerByte * more_bytes + port.speed - 1) / port.speed;
    if (timeout_ms > 0) line_ms = std::min<long long>(line_ms, timeout_ms);
    // The port is left out, as its first byte would end the sleep. Without extra_fd the count is 0
    // and poll merely sleeps.
    int woke = poll(&fds[1], extra_fd >= 0 ? 1 : 0, static_cast<int>(line_ms));
    port.pace.slept = true;
    if (woke > 0) {
      result.extra_ready = true;
    } else {
      result.port_ready = true;  // the read that follows tells what came
    }
    return result;
  }
  int ready = poll(fds, extra_fd >= 0 ? 2 : 1, timeout_ms);
  if (ready < 0) {
    // An interrupted wait looks like a timeout to the caller: nothing ready and no error.
    if (errno != EINTR) result.error = ErrorFromErrno(errno);
    return result;
  }
  if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) result.error = kErrDeviceIo;
  result.port_ready = (fds[0].revents & POLLIN) != 0;
  // A hangup on extra_fd counts as ready, so that the caller's read finds it; on the port it is an
  // error.
  result.extra_ready = extra_fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return result;
}

int OpenPseudoTerminal(PseudoTerminal& pty) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return ErrorFromErrno(errno);
  PseudoTerminal opened;
  opened.master.fd = master;
  char name[256];
  // The slave cannot be opened until it has been granted and unlocked.
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    return ErrorFromErrno(errno);
  }
  int flags = fcntl(master, F_GETFL);
  if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0) return ErrorFromErrno(errno);
  opened.slave_path = name;
  // Keeping our own slave descriptor open spares the master a hangup when another program closes
  // the slave.
  opened.slave.fd = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opened.slave.fd < 0) return ErrorFromErrno(errno);
  if (int err = MakeRaw(opened.slave.fd, B2400); err != 0) return err;
  if (int err = MakeRaw(master, B2400); err != 0) return err;
  opened.slave.speed = opened.master.speed = 2400;
  opened.slave.pace.last_data = opened.master.pace.last_data = std::chrono::steady_clock::now();
  pty = std::move(opened);
  return 0;
}

}  // namespace lmr
