// One radio on one link: who it is, whether the definition takes it, and
// its memory. Each step leaves how it ended in the session, so the caller
// shows or records it as it likes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "link/clone_transfer.h"
#include "radio/phase.h"

namespace lmr {

struct RadioHooks {
  // Blocks moved so far in a phase, of total.
  std::function<void(RadioPhase phase, int done, int total)> progress{};
  // Polled on every pass; true ends the step (a send still sends its end frame).
  std::function<bool()> cancel{};
  int cancel_fd = -1;  // readable when cancel may have turned true
  // The backup was saved, before anything is sent.
  std::function<void(const std::string& path)> backup_saved{};
};

struct RadioSession {
  const Definition& def;
  LinkSettings link;
  RadioHooks hooks{};

  // The identity text the radio gave: its type letter, then its name.
  std::string identity{};
  // How the last step ended: 0, kErrCancelled, or an error number with the
  // failure in one line.
  RadioPhase phase = RadioPhase::Identify;
  int result = 0;
  std::string failure{};
  TransferDetail detail{};
  bool refused = false;  // a radio answered, but of another model or type
};

// The identity text's type letter (0 when empty) and its name, trimmed.
char IdentityType(std::string_view identity);
std::string IdentityName(std::string_view identity);

// Asks the radio who it is; a radio of another model is refused.
bool AskIdentity(RadioSession& session);
// Asks the radio who it is and checks its model and type against the
// definition. False with the failure (refused set when a radio of another
// model or type answered).
bool IdentifyRadio(RadioSession& session);

// Receives the radio's memory into image (normalised, unless raw keeps the
// bytes as they came, as backups and read-backs do) in phase. A failed or
// cancelled receive leaves image as it was.
bool ReceiveImage(RadioSession& session, CloneImage& image, RadioPhase phase = RadioPhase::Receive,
                  bool raw = false);

// Sends image (as it is) into the radio.
bool SendImage(RadioSession& session, const CloneImage& image);

// Reads the radio back and compares it with what was sent from the upload
// start on.
bool ReadBack(RadioSession& session, const CloneImage& sent);

// The session's failure as a message of its own: a fault on the link names
// the port ("/dev/ttyS0: the cable echoes but ..."); an open failure, a
// cancel and the other failures say it as they are.
std::string FailureNamingPort(const RadioSession& session);

// "cancelled; nothing was sent" and the like: what a cancel in phase left.
std::string CancelText(RadioPhase phase);

}  // namespace lmr
