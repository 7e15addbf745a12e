/*
 * Puts a series of simulated radios on one cable, each with its own name and fault.
 * ParseBenchOption fills the list, StartBench keeps the loaded radio as the pattern for all of
 * them, and PlugIn copies that pattern for each new one. BenchHandleFrame then stands in front of
 * SimHandleFrame: before passing a frame on it decides whether the current radio has left or the
 * next has come, and afterwards it notes what the radio has completed. StartBench has to run
 * before the first frame.
 */
#include "bench.h"

#include <charconv>
#include <fstream>

#include "image/conversions.h"
#include "link/link_frame.h"

namespace lmr {

namespace {

constexpr int kUnplugBlock = 20;  // the block of a write an unplugging radio leaves at

// Leaves value untouched when the prefix does not match, so bench.dir survives the options that
// are not --bench-dir.
bool TakeValue(const std::string& arg, const char* prefix, std::string& value) {
  std::string p = prefix;
  if (arg.rfind(p, 0) != 0) return false;
  value = arg.substr(p.size());
  return true;
}

// Splits at commas, then each entry at its first colon: "A,B:unplug,:noise" gives A without a
// fault, B that is pulled out, and a nameless radio with the fault noise. An empty list still
// gives one nameless radio.
bool ParseRadios(const std::string& list, std::vector<BenchRadio>& radios) {
  size_t at = 0;
  for (;;) {
    size_t comma = list.find(',', at);
    std::string entry =
        list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    BenchRadio radio;
    size_t colon = entry.find(':');
    radio.name = entry.substr(0, colon);
    std::string fault = colon == std::string::npos ? "" : entry.substr(colon + 1);
    // Unplugging is the bench's own doing and not a SimFault, so it is tested before the fault
    // names.
    if (fault == "unplug") {
      radio.unplug = true;
    } else if (!fault.empty() && !ParseSimFault(fault, radio.fault)) {
      return false;
    }
    radios.push_back(radio);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

// The memory as a clone file: identity line, then 64 lines of 16 bytes.
void SaveMemory(const SimRadio& radio, const std::string& path) {
  std::string text =
      BytesToHex(std::string(reinterpret_cast<const char*>(radio.memory.data()), 2)) +
      radio.model_version + "\r\n";
  for (size_t address = 0; address < radio.memory.size(); address += kBlockSize) {
    // Each line starts with the address, high byte first, and the count: the block at 0x0050
    // begins with 005010, followed by its 16 bytes in hex.
    std::string line{static_cast<char>(address >> 8), static_cast<char>(address),
                     static_cast<char>(kBlockSize)};
    line.append(reinterpret_cast<const char*>(radio.memory.data()) + address, kBlockSize);
    text += BytesToHex(line) + "\r\n";
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void PlugIn(Bench& bench, SimRadio& radio) {
  const BenchRadio& next = bench.radios[bench.current];
  // Copying the pattern undoes what the last radio took into its memory. The name comes from the
  // list even when empty, but a fault given for all radios stays unless the entry has one of its
  // own.
  radio = bench.fresh;
  radio.name = next.name;
  if (next.fault != SimFault::None) radio.fault = next.fault;
  bench.present = true;
  bench.silent = false;
  bench.writing = bench.wrote = bench.read_back = bench.refused = false;
}

// The faults that make the program refuse a radio for its identity alone.
bool RefusedIdentity(SimFault fault) {
  return fault == SimFault::WrongModel || fault == SimFault::UnknownType;
}

}  // namespace

// Returns true for a malformed bench option as well, so the caller must look at error before going
// on.
bool ParseBenchOption(const std::string& arg, Bench& bench, bool& error) {
  std::string value;
  if (TakeValue(arg, "--bench=", value)) {
    error = !ParseRadios(value, bench.radios);
  } else if (TakeValue(arg, "--bench-pause=", value)) {
    int ms = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
    // from_chars stops at the first character that is no digit, so "200x" leaves end short of the
    // text and is refused.
    error = ec != std::errc() || end != value.data() + value.size() || ms < 0;
    bench.pause = std::chrono::milliseconds(ms);
  } else if (TakeValue(arg, "--bench-dir=", bench.dir)) {
    error = bench.dir.empty();
  } else {
    return false;
  }
  return true;
}

void StartBench(Bench& bench, SimRadio& radio) {
  // Has to come before PlugIn, which overwrites radio with this copy.
  bench.fresh = radio;
  bench.current = 0;
  if (!bench.radios.empty()) PlugIn(bench, radio);
}

void BenchHandleFrame(Bench& bench, SimRadio& radio, const std::string& frame,
                      std::deque<SimOutput>& out) {
  if (frame.size() < 6 || static_cast<uint8_t>(frame[2]) != kRadioAddress ||
      static_cast<uint8_t>(frame[3]) != kComputerAddress) {
    return;
  }
  auto command = static_cast<uint8_t>(frame[4]);
  bool request =
      command == kIdentityRequest || command == kCloneOutRequest || command == kCloneInRequest;
  auto now = std::chrono::steady_clock::now();
  // A radio that is done leaves only when the next request arrives, so the last frames of its
  // read-back still reach it.
  if (request && bench.present && ((bench.wrote && bench.read_back) || bench.refused)) {
    // Unplugged: the next one comes after the pause, if there is one.
    bench.present = false;
    // With the default pause of 2000 ms this request and those of the next two seconds are merely
    // echoed; with a pause of 0 the check below plugs in the next radio at once and it answers
    // this very request.
    bench.back_at = now + bench.pause;
    ++bench.current;
  }
  if (!bench.present && request && now >= bench.back_at && bench.current < bench.radios.size()) {
    PlugIn(bench, radio);
  }
  // With kUnplugBlock at 20, the radio goes when blocks_taken is 19 and another block arrives;
  // that block is neither stored nor echoed.
  if (bench.present && bench.writing && command == kDataBlock &&
      bench.radios[bench.current].unplug && radio.blocks_taken + 1 >= kUnplugBlock) {
    bench.present = false;
    bench.silent = true;
    bench.back_at = now + bench.pause;
    ++bench.current;
  }
  if (!bench.present) {
    if (!bench.silent) out.push_back({frame});  // the cable's echo, and no radio behind it
    return;
  }
  // Any other request ends the write, so an end of data that follows it does not count as a new
  // memory taken.
  if (request) bench.writing = command == kCloneInRequest;
  SimHandleFrame(radio, frame, out);
  if (command == kEndOfData && bench.writing && radio.finished) {
    bench.writing = false;
    bench.wrote = true;
    // Only a read-out after this write counts as the read-back.
    bench.read_back = false;
    radio.name.clear();  // it names itself by its new memory now
    if (!bench.dir.empty()) {
      // current counts from 0, so the first radio is saved as 1.cln.
      SaveMemory(radio, bench.dir + "/" + std::to_string(bench.current + 1) + ".cln");
    }
  }
  // A read-out before the write, such as a backup, finds wrote still false and does not make the
  // radio leave.
  if (command == kCloneOutRequest && bench.wrote && radio.finished) bench.read_back = true;
  if (command == kIdentityRequest && radio.finished && RefusedIdentity(radio.fault)) {
    bench.refused = true;
  }
}

}  // namespace lmr
