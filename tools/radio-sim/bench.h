// The bench: radios plugged into the cable one after another. Each leaves
// once it has taken a new memory and sent it back (the read-back), or, when
// its identity is one the program refuses (another model, an unknown type),
// once it has given it; the cable then only echoes until, after a pause, the
// next radio is there.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "sim_radio.h"

namespace lmr {

struct BenchRadio {
  std::string name;  // empty: the name in the memory
  SimFault fault = SimFault::None;
  bool unplug = false;  // pulled out, cable and all, in the middle of a write
};

struct Bench {
  std::vector<BenchRadio> radios;  // in the order they are plugged in; empty: no bench
  std::chrono::milliseconds pause{2000};
  std::string dir;  // each radio's memory is saved here as N.cln once it took a new one
  SimRadio fresh;   // a radio as it comes to the bench

  // The radio on the cable, 0-based; radios.size() when none is left.
  size_t current = 0;
  bool present = true;
  bool silent = false;     // not even the cable echoes (it left in the middle of a write)
  bool writing = false;    // a clone-in is in progress
  bool wrote = false;      // a new memory was taken
  bool read_back = false;  // and sent back since
  bool refused = false;    // it gave an identity the program refuses
  std::chrono::steady_clock::time_point back_at{};
};

// Takes --bench=NAME[:FAULT],... (FAULT a --fault name, or unplug)
// --bench-pause=MS and --bench-dir=DIR; false
// when arg is none of them. error is set when one of them is malformed.
bool ParseBenchOption(const std::string& arg, Bench& bench, bool& error);

// Puts the first radio of the bench on the cable: radio as loaded is fresh.
void StartBench(Bench& bench, SimRadio& radio);

// Handles one frame from the computer: by the radio on the cable, or only
// echoed while none is there.
void BenchHandleFrame(Bench& bench, SimRadio& radio, const std::string& frame,
                      std::deque<SimOutput>& out);

}  // namespace lmr
