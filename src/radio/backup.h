// Backups of a radio's memory, kept before anything is written into it:
// where they go and what they are called.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "radio/session.h"

namespace lmr {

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

// Whether backups can be kept in the folder chosen (made when missing):
// false with one line saying why ("cannot keep the backup in DIR: others
// can write to it ..."). Checked before any transfer.
bool CheckBackupFolder(const std::string& chosen, std::string& failure);

// Receives the radio's memory as it is and saves it in the folder under a
// name of its own (never one another backup holds). False with the failure
// in the session; path is the file saved.
bool TakeBackup(RadioSession& session, const std::string& chosen, CloneImage& backup,
                std::string& path);

}  // namespace lmr
