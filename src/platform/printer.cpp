#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/spawn.h"

namespace lmr {
namespace {

// How long a spooler may refuse its input before the job is given up.
constexpr int kSpoolerTimeoutMs = 30000;

// Printing to a file appends every line as it comes, so a failure shows at
// the line that met it.
int AppendToFile(const std::string& path, std::string_view data) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorFromErrno(errno);
  int r = WriteAllTo(fd, data, 0);
  if (close(fd) != 0 && r == kErrNone) r = ErrorFromErrno(errno);
  return r;
}

// Runs "lp" (found on PATH, no shell) with the job on its standard input and
// its own output discarded. A spooler that cannot be started is unavailable
// (68); one that fails is a device fault (25); one that stops taking input
// is a timeout (24).
int RunSpooler(const std::string& job) {
  int input[2];
  if (pipe2(input, O_CLOEXEC) != 0) return ErrorFromErrno(errno);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int pid = -1;
  int started = Spawn({"lp"}, input[0], null, null, pid);
  close(input[0]);
  if (null >= 0) close(null);
  if (started != kErrNone) {
    close(input[1]);
    return kErrDeviceUnavailable;
  }
  // A spooler that quits early must give an error here, not end the program.
  struct sigaction ignore {};
  struct sigaction kept {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &kept);
  fcntl(input[1], F_SETFL, fcntl(input[1], F_GETFL) | O_NONBLOCK);
  int written = WriteAllTo(input[1], job, kSpoolerTimeoutMs);
  close(input[1]);
  sigaction(SIGPIPE, &kept, nullptr);
  if (written == kErrDeviceTimeout) kill(pid, SIGKILL);
  int status = WaitExit(pid);
  if (written == kErrDeviceTimeout) return written;
  return written == kErrNone && status == 0 ? kErrNone : kErrDeviceFault;
}

}  // namespace

int PrintLine(Printer& printer, std::string_view text, int width) {
  if (text == "\f") {
    if (!printer.print_to.empty()) return AppendToFile(printer.print_to, text);
    std::string job;
    job.swap(printer.job);
    return job.empty() ? kErrNone : RunSpooler(job);
  }
  std::string out = Cp437ToUtf8(text);
  if (static_cast<int>(text.size()) != width) out += '\n';
  if (!printer.print_to.empty()) return AppendToFile(printer.print_to, out);
  printer.job += out;
  return kErrNone;
}

}  // namespace lmr
