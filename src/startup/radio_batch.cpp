/*
 * Runs identify, read and write from the command line and reports by exit status and plain text.
 * Each command makes a session whose progress goes to a bar on standard error, and ends through
 * Fail or with 0. Whatever can be checked locally, such as the output directory, the input file or
 * the backup folder, is checked before the radio is contacted. Results go to standard output,
 * apart from the bar and the failure line.
 */
#include "startup/radio_batch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "link/identity.h"
#include "platform/errors.h"
#include "platform/state_directory.h"
#include "platform/tty.h"
#include "radio/backup.h"
#include "radio/safe_write.h"
#include "startup/radio_actions.h"

namespace lmr {

namespace {

constexpr int kStderr = 2;

// Returns 1 so that a command can print its line and exit with one return statement.
int Fail(const std::string& line) {
  std::fprintf(stderr, "lmrconfig: %s\n", line.c_str());
  return 1;
}

// A progress bar on standard error when it is a terminal, one line per
// phase: "Backing up [oooooooo                        ] 16/64".
struct ProgressBar {
  // This is decided once, when the bar is made, so standard error must already be where it will
  // stay.
  bool enabled = IsTerminal(kStderr);
  const char* shown = nullptr;  // the phase on the line now
  void Show(const char* phase, int done, int total) {
    if (!enabled) return;
    // The phase is compared by pointer, so a caller must pass the same pointer throughout a phase.
    if (shown != nullptr && shown != phase) std::fputs("\n", stderr);
    shown = phase;
    // The division rounds down: 32 of 63 blocks fill 1024 / 63 = 16 of the 32 places. A total of 0
    // leaves the bar empty instead of dividing by zero.
    int filled = total > 0 ? done * 32 / total : 0;
    std::fprintf(stderr, "\r%-11s[%-32s] %2d/%d", phase, std::string(filled, 'o').c_str(), done,
                 total);
    std::fflush(stderr);
  }
  // Clearing shown makes a second call print nothing, so End may be called from a hook and again
  // after the transfer.
  void End() {
    if (shown != nullptr) std::fputs("\n", stderr);
    shown = nullptr;
  }
};

// A session on the chosen port with its progress on the bar.
RadioSession SessionOf(const Definition& def, const Settings& settings, ProgressBar& bar) {
  RadioSession session{.def = def, .link = LinkSettingsOf(settings)};
  session.hooks.progress = [&bar](RadioPhase phase, int done, int total) {
    bar.Show(PhaseTitle(phase), done, total);
  };
  return session;
}

// The directory a new file goes to can take it.
int CheckOutputPlace(const std::string& file) {
  std::filesystem::path dir = std::filesystem::path(file).parent_path();
  // A bare file name such as "x.cln" has an empty parent path, which means the current directory.
  int err = CheckWritableDirectory(dir.empty() ? "." : dir.string());
  if (err == 0) return 0;
  int code = err == ENOENT ? kErrPathNotFound : ErrorFromErrno(err);
  return Fail("cannot save " + file + ": " + ErrorSentence(code) + "; nothing was read");
}

}  // namespace

int RunIdentifyBatch(const Definition& def, const Settings& settings) {
  ProgressBar bar;
  RadioSession session = SessionOf(def, settings, bar);
  if (!AskIdentity(session)) return Fail(FailureNamingPort(session));
  const std::string& identity = session.identity;
  std::printf("Name: %s\nType: %c\nOption: %s\nVersion: %s\n", IdentityName(identity).c_str(),
              IdentityType(identity), OptionName(identity).c_str(),
              OptionVersion(identity).c_str());
  return 0;
}

int RunReadBatch(const Definition& def, const Settings& settings, const std::string& file) {
  if (CheckOutputPlace(file) != 0) return 1;
  ProgressBar bar;
  RadioSession session = SessionOf(def, settings, bar);
  CloneImage image;
  NormalizeImage(image, def.model_code);
  bool ok = IdentifyRadio(session) && ReceiveImage(session, image);
  // The bar's line has to end before Fail prints, or the message would run on from it.
  bar.End();
  if (!ok) return Fail(FailureNamingPort(session));
  FileHeader header = FileHeaderFields(image, def.radio_type);
  if (int err = SaveCloneFile(image, file, header.model, header.version, header.comment);
      err != 0) {
    return Fail("cannot save " + file + ": " + ErrorSentence(err));
  }
  return 0;
}

int RunWriteBatch(const Definition& def, const Settings& settings, const std::string& file) {
  CloneImage image;
  NormalizeImage(image, def.model_code);
  if (int err = LoadCloneFile(image, file, def.model_code, def.model_version, def.radio_type);
      err != 0) {
    return Fail("cannot load " + file + ": " + ErrorSentence(err));
  }
  std::string failure;
  // A backup folder that cannot be used stops the command while the radio is still untouched.
  if (settings.backup && !CheckBackupFolder(settings.backup_dir, failure)) return Fail(failure);
  ProgressBar bar;
  RadioSession session = SessionOf(def, settings, bar);
  // The hook ends the bar first and flushes afterwards, so the path is out before the rest of the
  // write goes on.
  session.hooks.backup_saved = [&bar](const std::string& path) {
    bar.End();
    std::printf("backup saved as %s\n", path.c_str());
    std::fflush(stdout);
  };
  WriteOptions options{
      .backup = settings.backup, .backup_dir = settings.backup_dir, .verify = settings.verify};
  WriteOutcome outcome = WriteToRadio(session, image, options);
  bar.End();
  if (outcome.result != 0) return Fail(outcome.failure);
  std::printf("%s\n", WriteSuccessText(outcome, def, settings.verify).c_str());
  return 0;
}

}  // namespace lmr
