// The transfers a port worker runs, on one port, with the job's progress and
// cancel hooks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "link/clone_transfer.h"
#include "platform/serial_port.h"

namespace lmr {

struct PortLink {
  std::string device;
  SerialPort* port = nullptr;  // held open for the whole job, when it is open
  int speed = 2400;
  bool reserve_mode = false;
  std::function<void(std::string_view)> trace{};          // optional
  std::function<bool()> cancelled{};                      // true once the job is stopping
  int cancel_fd = -1;                                     // readable once it is
  std::function<void(int blocks, int total)> progress{};  // per block moved
};

struct StepOutcome {
  int result = 0;  // 0 completed, 1 cancelled, 77 failed
  TransferDetail detail{};
  std::string reason;  // what failed, for the journal and the display
};

// Asks who the radio is; result 0 and its identity text when it answers and
// the definition's radio type accepts it. refused is set when it answered
// but is another model or type.
StepOutcome AskIdentity(PortLink& link, const Definition& def, std::string& identity,
                        bool& refused);
// The radio's whole memory into image (left as it was on failure).
StepOutcome ReceiveMemory(PortLink& link, const Definition& def, CloneImage& image);
// image into the radio.
StepOutcome SendMemory(PortLink& link, const Definition& def, const CloneImage& image);

// The first address from the upload start on where the two images differ,
// -1 when they agree.
int FirstDifference(const CloneImage& sent, const CloneImage& read_back, bool reserve_mode);

}  // namespace lmr
