// The cable's echo and the radio's side of the clone link, as a queue of
// output the line then delivers.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace lmr {

enum class SimFault {
  None,
  NoEcho,
  EchoNoReply,
  AnswerNoEcho,
  WrongModel,
  NonBcd,
  UnknownType,
  BadChecksum,
  Count8,
  Address008,
  Missing3F0,
  Noise,
  Split,
  Gap,
  Hangup,
  BadStore,
  Dead050,
};

// Parses a --fault name; false when unknown.
bool ParseSimFault(const std::string& name, SimFault& fault);

// One piece of line output: bytes, a pause before them, or a hang-up.
struct SimOutput {
  std::string bytes;
  std::chrono::milliseconds pause{0};
  bool hangup = false;
};

struct SimRadio {
  std::array<uint8_t, 1024> memory{};
  std::string model_version = "0001";
  char type_letter = 'N';
  std::string name;  // the identity's name; empty: the memory's name text
  SimFault fault = SimFault::None;
  std::string received_path;  // where the blocks of a send are written

  // State of the operation in progress.
  std::vector<std::string> received;  // records taken in a send
  int blocks_taken = 0;
  bool finished = false;  // the last operation ran to its end
};

// Reacts to one frame from the computer; appends what goes on the line.
void SimHandleFrame(SimRadio& radio, const std::string& frame, std::deque<SimOutput>& out);

// The block lines of what a send delivered: the model code and version, then
// one "AAAA10DATA" line per block in the order received, CR LF ended.
std::string ReceivedText(const SimRadio& radio);

}  // namespace lmr
