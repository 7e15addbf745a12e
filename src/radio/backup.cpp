/*
 * Settles the folder for backups, builds their file names and saves a radio's memory there.
 * TakeBackup checks and holds the folder first, then receives the image, names the file from the
 * radio's identity and the header fields, and creates it inside the held folder. Each failure
 * lands in the session with a false return, which WriteToRadio relies on to stop before sending.
 */
#include "radio/backup.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "files/clone_file.h"
#include "platform/errors.h"
#include "platform/held_directory.h"
#include "platform/state_directory.h"

namespace lmr {

namespace {

int HoldBackupFolder(const std::string& chosen, HeldDirectory& held, std::string& failure) {
  std::string dir = BackupDirectory(chosen);
  if (dir.empty()) {
    failure = "no home directory to keep the backup in; give --backup-dir";
    return kErrPathNotFound;
  }
  std::string why;
  int err = HoldPrivateDirectory(dir, held, why);
  if (err == kErrNone) {
    // From here the reason comes from errno, so the text left by the hold step is cleared and
    // errno is mapped to this program's error numbers.
    why = "";
    err = CheckWritableDirectory(dir);
    if (err != 0) why = std::strerror(err);
    err = err == 0 ? kErrNone : ErrorFromErrno(err);
  }
  if (err != kErrNone)
    failure = "cannot keep the backup in " + dir + ": " + why + "; nothing was sent";
  return err;
}

}  // namespace

std::string BackupDirectory(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  std::string state = UserStateDirectory();
  return state.empty() ? "" : state + "/lmrconfig/backups";
}

std::string NameForFile(std::string_view name_text) {
  std::string name;
  for (char ch : name_text) {
    bool keep = std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.';
    // A leading "-" or "." is dropped, so the result is neither a hidden file nor option-like:
    // "../../etc/x" gives "etc_x".
    if (keep && !(name.empty() && (ch == '-' || ch == '.'))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "RADIO" : name;
}

std::string FreePath(const std::string& dir, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path path = fs::path(dir) / name;
  std::error_code ignored;
  for (int n = 2; fs::exists(path, ignored); ++n) {
    // The suffix goes on the stem of name, not on the last path tried, so "a.cln" is followed by
    // "a-2.cln" and "a-3.cln". An error from exists counts as free and ends the loop.
    path = fs::path(dir) / (fs::path(name).stem().string() + "-" + std::to_string(n) +
                            fs::path(name).extension().string());
  }
  return path.string();
}

std::string BackupFileName(std::string_view name_text, std::string_view model_code,
                           std::time_t when) {
  const std::string name = NameForFile(name_text);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return name + "-" + std::string(model_code) + "-" + stamp + ".cln";
}

bool CheckBackupFolder(const std::string& chosen, std::string& failure) {
  HeldDirectory held;
  return HoldBackupFolder(chosen, held, failure) == kErrNone;
}

bool TakeBackup(RadioSession& s, const std::string& chosen, CloneImage& backup, std::string& path) {
  // Set here because the folder check fails before any transfer could set the phase.
  s.phase = RadioPhase::Backup;
  HeldDirectory held;
  std::string failure;
  if (int err = HoldBackupFolder(chosen, held, failure); err != kErrNone) {
    s.result = err;
    s.failure = failure;
    return false;
  }
  // Received raw, so the file keeps the bytes as the radio gave them.
  if (!ReceiveImage(s, backup, RadioPhase::Backup, true)) return false;
  FileHeader header = FileHeaderFields(backup, s.def.radio_type);
  std::string name = BackupFileName(IdentityName(s.identity), header.model, std::time(nullptr));
  std::string text = CloneFileText(backup, header.model, header.version, header.comment);
  if (int err = CreateNewFile(held, name, text, path); err != kErrNone) {
    s.result = err;
    s.failure = "cannot save the backup " + held.path + "/" + name + ": " + ErrorSentence(err) +
                "; nothing was sent";
    return false;
  }
  if (s.hooks.backup_saved) s.hooks.backup_saved(path);
  return true;
}

}  // namespace lmr
