// What a port worker asks of the link itself: whether a radio is there.
#pragma once

#include <functional>
#include <string>

#include "definition/definition.h"
#include "link/clone_transfer.h"

namespace lmr {

struct Presence {
  int result = 0;        // 0 a radio of this definition answered, 1 cancelled, else not
  bool refused = false;  // a radio answered, but of another model or type
  TransferDetail detail{};
  std::string identity;  // its identity text, trailing blanks removed
  std::string reason;    // why not, in words
};

// Asks the radio on link who it is and whether the definition takes it.
Presence AskIdentity(const LinkSettings& link, const Definition& def,
                     const std::function<bool()>& cancel, int cancel_fd);

}  // namespace lmr
