// Writing an image into a radio so that the result can be trusted: ask the
// radio who it is, keep its memory as a backup, send, then read it back and
// compare. The screen's Send and the --write batch command use it whole; a
// fleet job runs its steps one by one, recording each.
#pragma once

#include <string>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "radio/session.h"

namespace lmr {

struct WriteOptions {
  bool backup = true;
  std::string backup_dir;  // empty: BackupDirectory("")
  bool verify = true;
};

struct WriteOutcome {
  int result = 0;  // 0, 1 when cancelled, else an error number (kErrTransferFailed for the link)
  RadioPhase phase = RadioPhase::Identify;  // the phase that ended it
  std::string failure;                      // what went wrong, one line in words; "" on success
  std::string backup_path;                  // the backup saved, "" when none
  std::string radio_name;                   // the radio's name before the write, trimmed
  std::string written_name;                 // the name text of the image sent, trimmed
  double seconds = 0;                       // from the identity request to the end
};

// Sends image (normalised, as it is sent) to the radio of the session. The
// radio is accepted as a receive accepts it: the definition's model code and
// radio type rule. Nothing is sent unless that and the backup (when asked
// for) succeeded.
WriteOutcome WriteToRadio(RadioSession& session, const CloneImage& image,
                          const WriteOptions& options);

// "programmed and verified DISPATCH (LMR-24) in 41.2 s", naming what was
// written.
std::string WriteSuccessText(const WriteOutcome& outcome, const Definition& def, bool verified);

}  // namespace lmr
