/*
 * Writes an image to a radio in up to four phases: identify, back up, send and read back to
 * compare. WriteToRadio prepares a normalized copy and runs the steps of a Writer in order; the
 * first that fails records its reason in the shared WriteOutcome and stops the rest.
 * Identification has to come first, because it checks the radio's type and supplies the name used
 * for the backup file. The remaining functions choose the backup's directory and file name and
 * word the success message.
 */
#include "startup/radio_write.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"
#include "platform/errors.h"
#include "platform/state_directory.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kDash = " \xE2\x80\x94 ";
// Differences beyond this many are counted but not listed.
constexpr int kAddressesNamed = 4;

// The model as the definition's title names it ("LMR-24 Programmer"), else
// its model code.
std::string ModelName(const Definition& def) {
  std::string title = TrimRight(def.status_title);
  size_t start = title.find_first_not_of(' ');
  if (start == std::string::npos) return def.model_code;
  // With a one-word title the find gives npos; the length is then huge and substr stops at the end
  // of the title.
  return title.substr(start, title.find(' ', start) - start);
}

}  // namespace

// If "a.cln" exists, "a-2.cln" is tried, then "a-3.cln" and so on. The path is not reserved, so a
// caller must create the file before anyone else asks for the same name.
std::string FreePath(const std::string& dir, const std::string& name) {
  namespace fs = std::filesystem;
  fs::path path = fs::path(dir) / name;
  std::error_code ignored;
  for (int n = 2; fs::exists(path, ignored); ++n) {
    path = fs::path(dir) / (fs::path(name).stem().string() + "-" + std::to_string(n) +
                            fs::path(name).extension().string());
  }
  return path.string();
}

namespace {

// The addresses from first on where the two images differ, in words.
std::string DifferenceText(const CloneImage& sent, const CloneImage& back, int first) {
  std::string named;
  int count = 0;
  for (int a = first; a < kImageSize; ++a) {
    if (sent.bytes[a] == back.bytes[a]) continue;
    // Counting goes on after the fourth address: six differences name four and add " and 2 more".
    if (++count <= kAddressesNamed) named += (named.empty() ? "" : " ") + AddressText(a);
  }
  if (count == 0) return "";
  std::string more =
      count > kAddressesNamed ? " and " + std::to_string(count - kAddressesNamed) + " more" : "";
  return "read back differs at " + named + more + kDash + "the radio did not keep what was sent";
}

// Holds references to the caller's arguments, so it must not outlive the call. The field order
// matters, because WriteToRadio fills the fields by position.
struct Writer {
  const Definition& def;
  const LinkSettings& link;
  const WriteHooks& hooks;
  std::string model;
  std::string version;
  WriteOutcome out;

  // Returns false so that a step can record its failure and stop the chain in one statement.
  bool Fail(int result, std::string why) {
    out.result = result;
    out.failure = std::move(why);
    return false;
  }

  // The wording depends on the phase because that decides what the radio now holds: untouched,
  // partly written or fully written.
  std::string CancelText(WritePhase phase) const {
    switch (phase) {
      case WritePhase::Identify:
      case WritePhase::Backup:
        return "cancelled; nothing was sent";
      case WritePhase::Write:
        return "cancelled during the send; the radio holds part of the image";
      case WritePhase::Verify:
        return "cancelled; the radio was written but not read back";
    }
    return "cancelled";
  }

  // Runs one transfer on image; false (with the failure) when it did not
  // complete.
  bool Transfer(TransferMode mode, WritePhase phase, CloneImage& image, std::string& identity) {
    // Set before the transfer starts, so after a failure the outcome still names the phase that
    // was running.
    out.phase = phase;
    TransferContext ctx{.image = image, .link = link};
    // Calling an empty std::function throws, so the wrapper is installed only when there is a hook
    // to call.
    if (hooks.progress) {
      ctx.progress = [this, phase](int done, int total) { hooks.progress(phase, done, total); };
    }
    ctx.cancel = hooks.cancel;
    ctx.cancel_fd = hooks.cancel_fd;
    ctx.raw_receive = true;  // backups and read-backs keep the radio's bytes as they are
    TransferDetail detail;
    // The transfer works with a copy, so the version kept for later phases stays as it was.
    std::string radio_version = version;
    int result = CloneTransfer(mode, ctx, model, radio_version, identity, &detail);
    if (result == 0) return true;
    if (result == kErrCancelled) return Fail(result, CancelText(phase));
    return Fail(result, TransferFailureText(detail, link.device, model, link.timeout));
  }

  bool Identify(const CloneImage& sent) {
    CloneImage scratch = sent;
    std::string identity;
    if (!Transfer(TransferMode::ReadIdentity, WritePhase::Identify, scratch, identity))
      return false;
    // The first character is the type letter and the name follows it; substr(1) needs a non-empty
    // identity.
    out.radio_name = TrimRight(identity.substr(1));
    if (RadioTypeAccepts(def.radio_type, identity)) return true;
    return Fail(kErrTransferFailed, RadioTypeRefusedText(identity, def.radio_type));
  }

  bool Backup(const CloneImage& sent, const WriteOptions& options) {
    out.phase = WritePhase::Backup;
    std::string dir = BackupDirectory(options.backup_dir);
    if (dir.empty()) {
      return Fail(kErrPathNotFound, "no home directory to keep the backup in; give --backup-dir");
    }
    int err = MakePrivateDirectories(dir);
    // The check runs only if the directories could be made, so err keeps the first cause.
    if (err == 0) err = CheckWritableDirectory(dir);
    if (err != 0) {
      return Fail(ErrorFromErrno(err), "cannot keep the backup in " + dir + ": " +
                                           std::strerror(err) + "; nothing was sent");
    }
    CloneImage before = sent;
    std::string identity;
    if (!Transfer(TransferMode::ReceiveImage, WritePhase::Backup, before, identity)) return false;
    // Writes on several ports at once (a fleet job) may back up radios of one
    // name in the same second: the free name is found and taken under a lock.
    static std::mutex naming;
    // The lock covers both the search for a name and the save that takes it. It is released before
    // the hook runs, so a slow hook does not hold up other ports.
    std::unique_lock lock(naming);
    std::string path = FreePath(dir, BackupFileName(out.radio_name, model, std::time(nullptr)));
    // The header comes from the image just received, not from the one about to be sent.
    FileHeader header = FileHeaderFields(before, def.radio_type);
    int saved = SaveCloneFile(before, path, header.model, header.version, header.comment);
    lock.unlock();
    if (saved != 0) {
      return Fail(saved, "cannot save the backup " + path + ": " + ErrorSentence(saved) +
                             "; nothing was sent");
    }
    // Set only after the save succeeded, so a non-empty path means that a backup was written.
    out.backup_path = path;
    if (hooks.backup_saved) hooks.backup_saved(path);
    return true;
  }

  bool Verify(const CloneImage& sent) {
    CloneImage back = sent;
    std::string identity;
    if (!Transfer(TransferMode::ReceiveImage, WritePhase::Verify, back, identity)) return false;
    // The comparison begins at the address where the upload began; bytes before it were not sent.
    std::string difference = DifferenceText(sent, back, UploadStartAddress(link.reserve_mode));
    return difference.empty() || Fail(kErrTransferFailed, difference);
  }
};

}  // namespace

WriteOutcome WriteToRadio(const CloneImage& image, const Definition& def, const LinkSettings& link,
                          const WriteOptions& options, const WriteHooks& hooks) {
  const Clock::time_point start = Clock::now();
  // The caller's image stays as it is; normalizing and sending use this copy.
  CloneImage sent = image;
  NormalizeImage(sent, def.model_code);
  FileHeader header = FileHeaderFields(sent, def.radio_type);
  Writer w{def, link, hooks, header.model, header.version, {}};
  std::string identity;
  // The && chain gives the order and stops at the first false. A step switched off in the options
  // counts as passed.
  bool done = w.Identify(sent) && (!options.backup || w.Backup(sent, options)) &&
              w.Transfer(TransferMode::SendImage, WritePhase::Write, sent, identity) &&
              (!options.verify || w.Verify(sent));
  (void)done;
  // Taken on failure as well. The steady clock keeps the figure right if the system time is
  // changed meanwhile.
  w.out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return w.out;
}

std::string BackupDirectory(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  std::string state = UserStateDirectory();
  return state.empty() ? "" : state + "/lmrconfig/backups";
}

// Letters, digits, "-" and "." are kept, and each run of other characters becomes one "_". Leading
// "-" and "." are dropped, so the name cannot start like an option or a hidden file. For example,
// " .VAN 12/A " gives "VAN_12_A", and text with nothing to keep gives "RADIO".
std::string NameForFile(std::string_view name_text) {
  std::string name;
  for (char ch : name_text) {
    // The cast is needed because isalnum is undefined for negative char values.
    bool keep = std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.';
    if (keep && !(name.empty() && (ch == '-' || ch == '.'))) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "RADIO" : name;
}

// The stamp is in UTC with a resolution of one second: "VAN 12", "1234" and time 0 give
// "VAN_12-1234-19700101T000000Z.cln". Two backups in the same second get the same name, which
// FreePath then tells apart.
std::string BackupFileName(std::string_view name_text, std::string_view model_code,
                           std::time_t when) {
  const std::string name = NameForFile(name_text);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return name + "-" + std::string(model_code) + "-" + stamp + ".cln";
}

std::string WriteSuccessText(const WriteOutcome& outcome, const Definition& def, bool verified) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", outcome.seconds);
  std::string name = outcome.radio_name.empty() ? "the radio" : outcome.radio_name;
  return std::string(verified ? "programmed and verified " : "programmed ") + name + " (" +
         ModelName(def) + ") in " + seconds + " s";
}

}  // namespace lmr
