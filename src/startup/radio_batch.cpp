#include "startup/radio_batch.h"

#include <cstdio>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"
#include "platform/errors.h"
#include "platform/tty.h"
#include "startup/radio_actions.h"

namespace lmr {

namespace {

constexpr int kStderr = 2;

int Fail(const std::string& line) {
  std::fprintf(stderr, "lmrconfig: %s\n", line.c_str());
  return 1;
}

std::string FileErrorText(int error) {
  switch (error) {
    case kErrFileNotFound:
      return "no such file";
    case kErrPathNotFound:
      return "no such directory";
    case kErrPermissionDenied:
      return "permission denied";
    case kErrDiskFull:
      return "the disk is full";
    case kErrCloneFileInvalid:
      return "not a valid clone file for this radio model";
    default:
      return "error " + std::to_string(error);
  }
}

// A progress bar on standard error when it is a terminal:
// "Receiving [ooo      ]".
struct ProgressBar {
  bool shown = false;
  void Show(const char* word, int done) {
    std::string bar(RoundHalfEven(done / 2.0), 'o');
    std::fprintf(stderr, "\r%-10s[%-32s]", word, bar.c_str());
    std::fflush(stderr);
    shown = true;
  }
  void End() {
    if (shown) std::fputs("\n", stderr);
    shown = false;
  }
};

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
    if (IsTerminal(kStderr)) {
      const char* word = mode == TransferMode::SendImage ? "Sending" : "Receiving";
      ctx.progress = [this, word](int done, int) { bar.Show(word, done); };
    }
    int result = CloneTransfer(mode, ctx, header.model, header.version, identity, &detail);
    bar.End();
    if (result == 0) return 0;
    return Fail(TransferFailureText(detail, ctx.link.device, header.model, ctx.link.timeout));
  }

  // Identity, then the radio-type check.
  int Identify(std::string& identity) {
    if (Transfer(TransferMode::ReadIdentity, identity) != 0) return 1;
    if (RadioTypeAccepts(def.radio_type, identity)) return 0;
    return Fail("the radio on " + ctx.link.device + " is of type " + identity.substr(0, 1) +
                ", but this definition is for type " + std::string(1, def.radio_type) + " radios");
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
    return Fail("cannot save " + file + ": " + FileErrorText(err));
  }
  return 0;
}

int RunWriteBatch(const Definition& def, const Settings& settings, const std::string& file) {
  Batch batch(def, settings);
  if (int err = LoadCloneFile(batch.image, file, def.model_code, def.model_version, def.radio_type);
      err != 0) {
    return Fail("cannot load " + file + ": " + FileErrorText(err));
  }
  NormalizeImage(batch.image, def.model_code);
  std::string identity;
  return batch.Transfer(TransferMode::SendImage, identity);
}

}  // namespace lmr
