// Writing an image into a radio so that the result can be trusted: ask the
// radio who it is, keep its memory as a backup, send, then read it back and
// compare. The screen's Send and the --write batch command both use this.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "link/clone_transfer.h"

namespace lmr {

enum class WritePhase { Identify, Backup, Write, Verify };

struct WriteOptions {
  bool backup = true;
  std::string backup_dir;  // empty: BackupDirectory("")
  bool verify = true;
};

struct WriteHooks {
  std::function<void(WritePhase phase, int done, int total)> progress{};
  std::function<bool()> cancel{};
  int cancel_fd = -1;
  std::function<void(const std::string& path)> backup_saved{};
};

struct WriteOutcome {
  int result = 0;  // 0, 1 when cancelled, else an error number (77 for the link)
  WritePhase phase = WritePhase::Identify;  // the phase that ended it
  std::string failure;                      // what went wrong, one line in words; "" on success
  std::string backup_path;                  // the backup saved, "" when none
  std::string radio_name;                   // the radio's name text, trimmed
  double seconds = 0;                       // from the identity request to the end
};

// Sends image (normalised, as it is sent) to the radio on link. The radio is
// accepted as a receive accepts it: the image's model code and def's radio
// type rule. Nothing is sent unless that and the backup (when asked for)
// succeeded.
WriteOutcome WriteToRadio(const CloneImage& image, const Definition& def, const LinkSettings& link,
                          const WriteOptions& options, const WriteHooks& hooks = {});

// The directory backups go to: chosen, else UserStateDirectory()/lmrconfig/backups.
std::string BackupDirectory(const std::string& chosen);
// The name text made safe for a file name: letters, digits, "-" and "."
// kept, runs of anything else one "_"; "RADIO" when nothing is left.
std::string NameForFile(std::string_view name_text);
// dir/name, or with "-2", "-3" ... before the extension when that exists.
std::string FreePath(const std::string& dir, const std::string& name);
// "DISPATCH-2417-20261224T101500Z.cln": the name text made safe for a file
// name ("RADIO" when blank), the model code and the UTC time.
std::string BackupFileName(std::string_view name_text, std::string_view model_code,
                           std::time_t when);

// "programmed and verified DISPATCH (LMR-24) in 41.2 s".
std::string WriteSuccessText(const WriteOutcome& outcome, const Definition& def, bool verified);

}  // namespace lmr
