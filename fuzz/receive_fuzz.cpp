// The receive path against a scripted radio on a pseudo-terminal, under a
// clock that moves only when the link waits: every time-out is reached at
// once. A completed receive gives a valid image; any other end (a fault or
// the user's cancel) leaves the image and its clean flag as they were.
//
// The radio plays one step of its script each time the link waits (poll),
// and the waits and sleeps of this thread advance the fake clock instead of
// passing time.
#include <dlfcn.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "files/clone_file.h"
#include "fuzz_support.h"
#include "link/clone_transfer.h"
#include "link/link_frame.h"
#include "platform/serial_port.h"

namespace {

using namespace lmr;

struct ScriptedRadio {
  fuzz::InputBytes script;
  int far_end = -1;   // the pseudo-terminal's master
  std::string heard;  // what the link sent, not yet echoed
  CloneImage memory;  // what the radio sends
  int next_address = 0;
  timespec now{};  // the fake monotonic clock
  bool wrote = false;
  bool cancelled = false;

  void Put(std::string_view bytes) {
    if (far_end < 0 || bytes.empty()) return;
    (void)!write(far_end, bytes.data(), bytes.size());
    wrote = true;
  }
  void Listen() {
    char buffer[4096];
    ssize_t got;
    while (far_end >= 0 && (got = read(far_end, buffer, sizeof buffer)) > 0) {
      heard.append(buffer, static_cast<size_t>(got));
    }
  }
  void Block(int address, std::string_view data) {
    Put(BlockFrame(kComputerAddress, kRadioAddress, BlockRecord(address, data)));
  }
  // One step of the script; false once it has nothing more to say.
  bool Step() {
    wrote = false;
    Listen();
    if (script.rest.empty()) return false;
    switch (script.Below(9)) {
      case 0:  // the cable's echo
        Put(heard);
        heard.clear();
        break;
      case 1:  // the next block of the radio's memory
        Block(next_address, ReadBytes(memory, next_address, kBlockSize));
        next_address = (next_address + kBlockSize) % kImageSize;
        break;
      case 2: {  // a block at any address, with any data
        const int address = script.Byte() << 8 | script.Byte();
        Block(address, script.Take(script.Below(20)));
        break;
      }
      case 3:
        Put(MakeFrame(kComputerAddress, kRadioAddress, kEndOfData));
        break;
      case 4:
        Put(script.Take(script.Below(32)));
        break;
      case 5:  // silence
        break;
      case 6:
        Put(MakeFrame(kComputerAddress, kRadioAddress, kIdentityReply,
                      std::string("\x24\x17\x00\x01", 4) + std::string(script.Take(16))));
        break;
      case 7:  // the cable is pulled
        close(far_end);
        far_end = -1;
        break;
      case 8:  // the user cancels
        cancelled = true;
        break;
    }
    return true;
  }
  void Advance(int ms) {
    now.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
    now.tv_sec += ms / 1000 + now.tv_nsec / 1000000000;
    now.tv_nsec %= 1000000000;
  }
};

thread_local ScriptedRadio* radio = nullptr;

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int poll(pollfd* fds, nfds_t count, int timeout_ms) {
  static const auto real = Next<int (*)(pollfd*, nfds_t, int)>("poll");
  if (radio == nullptr) return real(fds, count, timeout_ms);
  const bool spoke = radio->Step() && radio->wrote;
  // What the radio said arrives at once; silence lasts the whole wait.
  int ready = real(fds, count, spoke ? 1000 : 0);
  if (ready == 0) radio->Advance(timeout_ms < 0 ? 60000 : timeout_ms);
  return ready;
}

int clock_gettime(clockid_t clock, timespec* tp) {
  static const auto real = Next<int (*)(clockid_t, timespec*)>("clock_gettime");
  if (radio == nullptr || clock != CLOCK_MONOTONIC) return real(clock, tp);
  *tp = radio->now;
  return 0;
}

int nanosleep(const timespec* request, timespec* remaining) {
  static const auto real = Next<int (*)(const timespec*, timespec*)>("nanosleep");
  if (radio == nullptr) return real(request, remaining);
  radio->Advance(static_cast<int>(request->tv_sec * 1000 + request->tv_nsec / 1000000));
  return 0;
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* request, timespec* remaining) {
  static const auto real =
      Next<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
  if (radio == nullptr || flags != 0) return real(clock, flags, request, remaining);
  radio->Advance(static_cast<int>(request->tv_sec * 1000 + request->tv_nsec / 1000000));
  return 0;
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Definition& def = fuzz::BundledDefinition();
  static const CloneImage memory = [&def] {
    CloneImage image;
    int r = LoadCloneFile(image, LMR_SOURCE_DIR "/data/lmrconfig.INI", def.model_code,
                          def.model_version, def.radio_type);
    FUZZ_PROMISE(r == 0, "the default image loads");
    return image;
  }();
  PseudoTerminal pty;
  FUZZ_PROMISE(OpenPseudoTerminal(pty) == 0, "a pseudo-terminal");

  CloneImage image;
  for (int a = 0; a < kImageSize; ++a) image.bytes[a] = static_cast<uint8_t>(a ^ size);
  image.clean = size % 2 == 0;
  const CloneImage before = image;

  ScriptedRadio scripted;
  scripted.script = fuzz::InputBytes{fuzz::Text(data, size)};
  scripted.far_end = pty.master.fd;
  scripted.memory = memory;
  clock_gettime(CLOCK_MONOTONIC, &scripted.now);

  TransferContext ctx{image};
  ctx.link.device = pty.slave_path;
  ctx.cancel = [&scripted] { return scripted.cancelled; };
  // The counter restarts with each echo of the request and counts repeated
  // blocks too; the total stays what a complete receive moves.
  ctx.progress = [](int done, int total) {
    FUZZ_PROMISE(done >= 1 && total == TransferBlocks(TransferMode::ReceiveImage, false),
                 "progress counts blocks of the receive's total");
  };
  std::string version, identity;
  TransferDetail detail;
  radio = &scripted;
  const int r =
      CloneTransfer(TransferMode::ReceiveImage, ctx, def.model_code, version, identity, &detail);
  radio = nullptr;
  if (scripted.far_end < 0) pty.master.fd = -1;  // closed by the script

  FUZZ_PROMISE(r == 0 || r == 1 || r == 77, "a receive ends completed, cancelled or failed");
  FUZZ_PROMISE(r != 1 || scripted.cancelled, "only the user cancels");
  if (r == 0) {
    FUZZ_PROMISE(ImageIsValid(image, def.model_code), "a completed receive gives a valid image");
    FUZZ_PROMISE(detail.fault == TransferFault::None, "a completed receive names no fault");
  } else {
    FUZZ_PROMISE(image.bytes == before.bytes, "a failed receive leaves the image");
    FUZZ_PROMISE(image.clean == before.clean, "a failed receive leaves the clean flag");
    FUZZ_PROMISE(detail.fault != TransferFault::None, "a failed receive names its fault");
  }
  return 0;
}

}  // extern "C"
