// radio-sim: a stand-in for the cloning cable and the radio on a
// pseudo-terminal. It prints the terminal's path, then answers identity
// requests, sends its memory and takes a new one, from a clone file.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench.h"
#include "image/conversions.h"
#include "link/link_frame.h"
#include "platform/serial_port.h"
#include "sim_radio.h"

namespace lmr {
namespace {

using Clock = std::chrono::steady_clock;
// 2400 bit/s, 11 bits a byte (start, 8 data, 2 stop).
constexpr auto kByteTime =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(11.0 / 2400.0));

constexpr const char* kUsage =
    "usage: radio-sim [--fast] [--once] [--fault=NAME] [--type=LETTER] [--name=TEXT]\n"
    "                 [--received=FILE] CLONEFILE\n"
    "Prints the path of a pseudo-terminal, then plays the cloning cable and the radio\n"
    "on it with the memory of CLONEFILE. Give the path to lmrconfig with --com1=PATH.\n"
    "  --fast          deliver bytes at once instead of at 2400 bit/s\n"
    "  --once          end after one command of the program: once it closed the\n"
    "                  port and did not open it again within a second\n"
    "  --received=FILE write the blocks a send delivers to FILE\n"
    "  --type=LETTER   the identity's type letter (default N)\n"
    "  --name=TEXT     the identity's name (default the image's name)\n"
    "  --fault=NAME    misbehave: no-echo, echo-no-reply, answer-no-echo,\n"
    "                  wrong-model, non-bcd, unknown-type, bad-checksum, count-8,\n"
    "                  address-008, missing-3f0, noise, split, gap, hangup,\n"
    "                  bad-store (keeps the block at 0x050 of a send inverted),\n"
    "                  dead-050 (keeps no block at 0x050 and leaves it out of read-outs)\n"
    "  --bench=NAME[:FAULT],...  radios plugged in one after another, each named\n"
    "                  (empty: by its memory) and misbehaving as given (or, with\n"
    "                  unplug, pulled out with the cable in the middle of a write);\n"
    "                  each leaves once it took a new memory and sent it back, or\n"
    "                  (wrong-model, unknown-type) once it was refused\n"
    "  --bench-pause=MS  time without a radio between two (default 2000)\n"
    "  --bench-dir=DIR   save each radio's new memory there as N.cln\n"
    "  --help          print this and exit\n";

// How long a program may leave the port closed between the transfers of one
// command (a write identifies, backs up, sends and reads back, each on an
// opening of its own).
constexpr auto kOnceLinger = std::chrono::seconds(1);

struct Options {
  bool help = false;
  bool fast = false;
  bool once = false;
  std::string file;
  std::string name;
  bool name_given = false;
};

// Reads a clone file into the radio's memory: the identity line, then
// address, count and data lines; "#" lines are skipped.
bool LoadMemory(const std::string& path, SimRadio& radio) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  bool identity = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (!identity) {
      identity = true;
      if (line.size() >= 8) radio.model_version = line.substr(4, 4);
      continue;
    }
    if (line.size() < 6) continue;
    int address = static_cast<int>(HexValueUnsigned(line.substr(0, 4)));
    std::string data = HexToBytes(std::string_view(line).substr(6));
    for (size_t i = 0; i < data.size() && address + i < radio.memory.size(); ++i) {
      radio.memory[address + i] = static_cast<uint8_t>(data[i]);
    }
  }
  return identity;
}

bool ParseOptions(int argc, char** argv, Options& options, SimRadio& radio, Bench& bench) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool bad = false;
    if (ParseBenchOption(arg, bench, bad)) {
      if (bad) return false;
      continue;
    }
    auto value = [&](const char* prefix, std::string& out) {
      std::string p = prefix;
      if (arg.rfind(p, 0) != 0) return false;
      out = arg.substr(p.size());
      return true;
    };
    std::string text;
    if (arg == "--help") {
      options.help = true;
      return true;
    } else if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--once") {
      options.once = true;
    } else if (value("--fault=", text)) {
      if (!ParseSimFault(text, radio.fault)) return false;
    } else if (value("--type=", text)) {
      if (text.size() != 1) return false;
      radio.type_letter = text[0];
    } else if (value("--name=", options.name)) {
      options.name_given = true;
    } else if (value("--received=", radio.received_path)) {
    } else if (arg.rfind("--", 0) == 0 || !options.file.empty()) {
      return false;
    } else {
      options.file = arg;
    }
  }
  return !options.file.empty();
}

// Delivers the output queue: each byte a byte time after the one before
// (or at once with --fast), so the far end sees the line's real pace.
struct Line {
  PseudoTerminal pty;
  bool fast = false;
  bool idle = true;
  Clock::time_point free_at{};  // when the last byte was through
  Clock::time_point pause_until{};
  bool pausing = false;

  // Time until the queue's front can go; zero when it can go now.
  Clock::duration Due(const std::deque<SimOutput>& out) {
    if (out.empty()) {
      idle = true;
      return Clock::duration::max();
    }
    Clock::time_point now = Clock::now();
    if (idle) {
      idle = false;
      free_at = now;
    }
    const SimOutput& front = out.front();
    if (front.pause.count() > 0 && !pausing) {
      pausing = true;
      pause_until = std::max(now, free_at) + front.pause;
    }
    Clock::time_point at = pausing                       ? pause_until
                           : fast || front.bytes.empty() ? now
                                                         : free_at + kByteTime;
    return at > now ? at - now : Clock::duration::zero();
  }

  // Sends what is due; false once the line is hung up.
  bool Pump(std::deque<SimOutput>& out) {
    while (!out.empty() && Due(out) == Clock::duration::zero()) {
      SimOutput& front = out.front();
      if (front.hangup) return false;
      if (pausing) {
        pausing = false;
        front.pause = {};
        free_at = std::max(free_at, Clock::now());
      }
      if (fast || front.bytes.empty()) {
        WriteAll(pty.master, front.bytes);
        out.pop_front();
        continue;
      }
      // The schedule, not the wake-up, sets the next byte's time.
      free_at += kByteTime;
      WriteAll(pty.master, front.bytes.substr(0, 1));
      front.bytes.erase(0, 1);
      if (front.bytes.empty()) out.pop_front();
    }
    return true;
  }
};

// No program has the terminal open (the master reads a hang-up).
bool HungUp(const SerialPort& master) {
  pollfd p{master.fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}

// Waits up to kOnceLinger for a program to open the terminal again.
bool ReopenedSoon(const SerialPort& master) {
  const Clock::time_point until = Clock::now() + kOnceLinger;
  while (HungUp(master)) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int Run(int argc, char** argv) {
  Options options;
  SimRadio radio;
  Bench bench;
  if (!ParseOptions(argc, argv, options, radio, bench)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!LoadMemory(options.file, radio)) {
    std::fprintf(stderr, "radio-sim: cannot read the clone file %s\n", options.file.c_str());
    return 1;
  }
  if (options.name_given) radio.name = options.name;
  StartBench(bench, radio);

  Line line;
  line.fast = options.fast;
  if (OpenPseudoTerminal(line.pty) != 0) {
    std::fputs("radio-sim: cannot open a pseudo-terminal\n", stderr);
    return 1;
  }
  std::printf("%s\n", line.pty.slave_path.c_str());
  std::fflush(stdout);

  std::deque<SimOutput> out;
  std::string input;
  bool served = false;  // with --once: a program sent a request
  for (;;) {
    Clock::duration due = line.Due(out);
    int timeout_ms =
        due == Clock::duration::max()
            ? -1
            : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due).count());
    if (due > Clock::duration::zero() && due < std::chrono::milliseconds(10)) {
      std::this_thread::sleep_for(due);  // finer than poll's milliseconds
    } else if (due > Clock::duration::zero()) {
      WaitReadable(line.pty.master, -1, timeout_ms);
    }
    // A read fails once the program has closed the port, which --once waits
    // for; else it is the end.
    if (ReadWaiting(line.pty.master, input) != 0 && !served) return 1;
    if (served && HungUp(line.pty.master)) {
      if (!ReopenedSoon(line.pty.master)) return 0;
      out.clear();  // the program that closed the port no longer waits for it
      input.clear();
      continue;
    }
    std::string frame;
    while (TakeFrame(input, frame)) {
      // A new request drops whatever the last operation left on the line.
      auto command = frame.size() > 4 ? static_cast<uint8_t>(frame[4]) : 0;
      if (command == kIdentityRequest || command == kCloneOutRequest ||
          command == kCloneInRequest) {
        out.clear();
        line.pausing = false;
        if (options.once && !served) {
          // From now on the program's close is a hang-up here.
          served = true;
          CloseSerialPort(line.pty.slave);
        }
      }
      if (bench.radios.empty()) {
        SimHandleFrame(radio, frame, out);
      } else {
        BenchHandleFrame(bench, radio, frame, out);
      }
    }
    if (!line.Pump(out)) return 0;  // hang-up: closing the terminal ends the call
  }
}

}  // namespace
}  // namespace lmr

int main(int argc, char** argv) {
  return lmr::Run(argc, argv);
}
