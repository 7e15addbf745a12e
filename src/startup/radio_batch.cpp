#include "startup/radio_batch.h"

#include <cstdio>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"
#include "platform/errors.h"
#include "platform/tty.h"
#include "startup/radio_actions.h"
#include "startup/radio_write.h"

namespace lmr {

namespace {

constexpr int kStderr = 2;

int Fail(const std::string& line) {
  std::fprintf(stderr, "lmrconfig: %s\n", line.c_str());
  return 1;
}

// A progress bar on standard error when it is a terminal, one line per
// phase: "Backing up [oooooooo                        ] 16/64".
struct ProgressBar {
  bool enabled = IsTerminal(kStderr);
  const char* shown = nullptr;  // the phase on the line now
  void Show(const char* phase, int done, int total) {
    if (!enabled) return;
    if (shown != nullptr && shown != phase) std::fputs("\n", stderr);
    shown = phase;
    int filled = total > 0 ? done * 32 / total : 0;
    std::fprintf(stderr, "\r%-11s[%-32s] %2d/%d", phase, std::string(filled, 'o').c_str(), done,
                 total);
    std::fflush(stderr);
  }
  void End() {
    if (shown != nullptr) std::fputs("\n", stderr);
    shown = nullptr;
  }
};

const char* PhaseName(WritePhase phase) {
  switch (phase) {
    case WritePhase::Identify:
      return "Identifying";
    case WritePhase::Backup:
      return "Backing up";
    case WritePhase::Write:
      return "Writing";
    case WritePhase::Verify:
      return "Verifying";
  }
  return "";
}

struct Batch {
  const Definition& def;
  const Settings& settings;
  CloneImage image;
  ProgressBar bar;
  TransferContext ctx{.image = image, .link = LinkSettingsOf(settings)};

  Batch(const Definition& d, const Settings& s) : def(d), settings(s) {
    NormalizeImage(image, def.model_code);
  }

  // Runs one transfer; 0, or 1 after printing why it failed.
  int Transfer(TransferMode mode, std::string& identity) {
    FileHeader header = FileHeaderFields(image, def.radio_type);
    TransferDetail detail;
    ctx.progress = [this](int done, int total) { bar.Show("Reading", done, total); };
    int result = CloneTransfer(mode, ctx, header.model, header.version, identity, &detail);
    bar.End();
    if (result == 0) return 0;
    return Fail(TransferFailureText(detail, ctx.link.device, header.model, ctx.link.timeout));
  }

  // Identity, then the radio-type check.
  int Identify(std::string& identity) {
    if (Transfer(TransferMode::ReadIdentity, identity) != 0) return 1;
    if (RadioTypeAccepts(def.radio_type, identity)) return 0;
    return Fail(RadioTypeRefusedText(identity, def.radio_type));
  }
};

}  // namespace

int RunIdentifyBatch(const Definition& def, const Settings& settings) {
  Batch batch(def, settings);
  std::string identity;
  if (batch.Transfer(TransferMode::ReadIdentity, identity) != 0) return 1;
  std::printf("Name: %s\nType: %c\nOption: %s\nVersion: %s\n",
              TrimRight(identity.substr(1)).c_str(), identity[0], OptionName(identity).c_str(),
              OptionVersion(identity).c_str());
  return 0;
}

int RunReadBatch(const Definition& def, const Settings& settings, const std::string& file) {
  Batch batch(def, settings);
  std::string identity;
  if (batch.Identify(identity) != 0) return 1;
  if (batch.Transfer(TransferMode::ReceiveImage, identity) != 0) return 1;
  FileHeader header = FileHeaderFields(batch.image, def.radio_type);
  if (int err = SaveCloneFile(batch.image, file, header.model, header.version, header.comment);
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
  ProgressBar bar;
  WriteHooks hooks;
  hooks.progress = [&bar](WritePhase phase, int done, int total) {
    bar.Show(PhaseName(phase), done, total);
  };
  hooks.backup_saved = [&bar](const std::string& path) {
    bar.End();
    std::printf("backup saved as %s\n", path.c_str());
    std::fflush(stdout);
  };
  WriteOptions options{
      .backup = settings.backup, .backup_dir = settings.backup_dir, .verify = settings.verify};
  WriteOutcome outcome = WriteToRadio(image, def, LinkSettingsOf(settings), options, hooks);
  bar.End();
  if (outcome.result != 0) return Fail(outcome.failure);
  std::printf("%s\n", WriteSuccessText(outcome, def, settings.verify).c_str());
  return 0;
}

}  // namespace lmr
