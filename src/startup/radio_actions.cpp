#include "startup/radio_actions.h"

#include <filesystem>
#include <functional>

#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screen/keys.h"
#include "screen/layers.h"
#include "screen/status.h"
#include "startup/radio_write.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

// The status line's progress: the word, then one "o" for every two blocks.
std::string ProgressText(std::string_view word, int done) {
  return std::string(word) + std::string(RoundHalfEven(done / 2.0), 'o');
}

void ShowProgress(Ui& ui, std::string_view word, int done) {
  ShowStatus(ui, ProgressText(word, done));
  Refresh(ui);
}

// Esc from the keyboard cancels.
std::function<bool()> EscCancels(Ui& ui) {
  if (ui.console == nullptr) return {};
  return [&ui]() { return PollKey(ui) == KeyEsc; };
}

int CancelFd(const Ui& ui) {
  return ui.console != nullptr ? ui.console->InputFd() : -1;
}

// Leaves result as the pending error with why after its message.
void SetFailure(Ui& ui, int result, const std::string& why) {
  ui.error_code = result;
  if (result != 0) ui.error_reason = Utf8ToCp437(why);
}

// One transfer with the image's header fields, progress on the status line
// after word; on failure the pending error and its reason.
int Transfer(RadioContext& rc, TransferMode mode, std::string_view word, std::string& identity) {
  TransferContext ctx{.image = rc.image, .link = LinkSettingsOf(rc.settings)};
  Ui& ui = rc.ui;
  const ScreenLayer layer(ui, "Esc cancels");
  ctx.progress = [&ui, word](int done, int) { ShowProgress(ui, word, done); };
  ctx.cancel = EscCancels(ui);
  ctx.cancel_fd = CancelFd(ui);
  FileHeader header = FileHeaderFields(rc.image, rc.def.radio_type);
  TransferDetail detail;
  int result = CloneTransfer(mode, ctx, header.model, header.version, identity, &detail);
  if (result != 0 && result != kErrCancelled) {
    SetFailure(ui, result,
               TransferFailureText(detail, ctx.link.device, header.model, ctx.link.timeout));
  } else {
    ui.error_code = result;
  }
  return result;
}

const char* PhaseWord(WritePhase phase) {
  switch (phase) {
    case WritePhase::Identify:
      return "";
    case WritePhase::Backup:
      return "Backing up ";
    case WritePhase::Write:
      return "Sending ";
    case WritePhase::Verify:
      return "Verifying ";
  }
  return "";
}

}  // namespace

LinkSettings LinkSettingsOf(const Settings& settings) {
  return {.device = settings.com_port == 2 ? settings.com2_device : settings.com1_device,
          .speed = settings.serial_speed,
          .reserve_mode = settings.reserve_mode,
          .trace_file = settings.trace_file,
          .timeout = settings.link_timeout};
}

void SendToRadio(RadioContext& rc) {
  ClearError(rc.ui);
  bool clean = rc.image.clean;
  NormalizeImage(rc.image, rc.def.model_code);
  rc.image.clean = clean;
  Ui& ui = rc.ui;
  const ScreenLayer layer(ui, "Esc cancels");
  WriteHooks hooks{.progress = [&ui](WritePhase phase, int done,
                                     int) { ShowProgress(ui, PhaseWord(phase), done); },
                   .cancel = EscCancels(ui),
                   .cancel_fd = CancelFd(ui)};
  const Settings& s = rc.settings;
  WriteOptions options{.backup = s.backup, .backup_dir = s.backup_dir, .verify = s.verify};
  WriteOutcome outcome = WriteToRadio(rc.image, rc.def, LinkSettingsOf(s), options, hooks);
  std::string backup;
  if (!outcome.backup_path.empty()) {
    backup = "backup " + std::filesystem::path(outcome.backup_path).filename().string();
  }
  if (outcome.result != 0) {
    SetFailure(ui, outcome.result, outcome.failure + (backup.empty() ? "" : "; " + backup));
  } else {
    ui.notice = Utf8ToCp437(WriteSuccessText(outcome, rc.def, s.verify) +
                            (backup.empty() ? "" : ", " + backup));
  }
}

bool ReceiveFromRadio(RadioContext& rc) {
  ClearError(rc.ui);
  std::string identity;
  int result = Transfer(rc, TransferMode::ReadIdentity, "", identity);
  if (result == 0 && !RadioTypeAccepts(rc.def.radio_type, identity)) {
    SetFailure(rc.ui, kErrTransferFailed, RadioTypeRefusedText(identity, rc.def.radio_type));
    return false;
  }
  return result == 0 && Transfer(rc, TransferMode::ReceiveImage, "Receiving ", identity) == 0;
}

void ShowRadioIdentity(RadioContext& rc) {
  ClearError(rc.ui);
  std::string identity;
  if (Transfer(rc, TransferMode::ReadIdentity, "", identity) != 0) return;
  const Menu& menu = rc.def.menus[4];
  const int top = menu.row + 3;
  const int left = menu.column + menu.width;
  auto box = [&rc, &identity, top, left] {
    DrawFrame(rc.ui, top, left, top + 4, left + 16);
    Display& d = rc.ui.display;
    d.PrintAt(top + 1, left + 1, identity.substr(1));
    d.PrintAt(top + 2, left + 1, PadRight(15, "Option: " + OptionName(identity)));
    d.PrintAt(top + 3, left + 1, PadRight(15, "Version: " + OptionVersion(identity)));
  };
  box();
  const ScreenLayer layer(rc.ui, "Any key closes the box", box);
  while (WaitKey(rc.ui) == KeyResize) {
  }
}

}  // namespace lmr
