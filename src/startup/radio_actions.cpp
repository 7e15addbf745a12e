#include "startup/radio_actions.h"

#include "image/conversions.h"
#include "link/identity.h"
#include "platform/errors.h"
#include "screen/keys.h"
#include "screen/status.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

// The status line's progress: the word, then one "o" for every two blocks.
std::string ProgressText(std::string_view word, int done) {
  return std::string(word) + std::string(RoundHalfEven(done / 2.0), 'o');
}

// The screen's port context: progress on the status line, Esc from the
// keyboard cancels.
TransferContext ScreenContext(RadioContext& rc, std::string_view word) {
  TransferContext ctx{.image = rc.image, .link = LinkSettingsOf(rc.settings)};
  Ui& ui = rc.ui;
  ctx.progress = [&ui, word = std::string(word)](int done, int) {
    ShowStatus(ui, ProgressText(word, done));
    Refresh(ui);
  };
  if (ui.console != nullptr) {
    Console& console = *ui.console;
    ctx.cancel = [&console]() { return console.ReadKey(0) == KeyEsc; };
    ctx.cancel_fd = console.InputFd();
  }
  return ctx;
}

// ReadIdentity with the image's header fields; the identity on success.
int ReadIdentity(RadioContext& rc, TransferContext& ctx, std::string& identity) {
  FileHeader header = FileHeaderFields(rc.image, rc.def.radio_type);
  return CloneTransfer(TransferMode::ReadIdentity, ctx, header.model, header.version, identity);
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
  FileHeader header = FileHeaderFields(rc.image, rc.def.radio_type);
  TransferContext ctx = ScreenContext(rc, "Sending ");
  std::string identity;
  rc.ui.error_code =
      CloneTransfer(TransferMode::SendImage, ctx, header.model, header.version, identity);
}

bool ReceiveFromRadio(RadioContext& rc) {
  ClearError(rc.ui);
  TransferContext ctx = ScreenContext(rc, "Receiving ");
  std::string identity;
  int result = ReadIdentity(rc, ctx, identity);
  if (result == 0 && !RadioTypeAccepts(rc.def.radio_type, identity)) result = kErrTransferFailed;
  bool changed = false;
  if (result == 0) {
    FileHeader header = FileHeaderFields(rc.image, rc.def.radio_type);
    result = CloneTransfer(TransferMode::ReceiveImage, ctx, header.model, header.version, identity);
    changed = result == 0;
  }
  rc.ui.error_code = result;
  return changed;
}

void ShowRadioIdentity(RadioContext& rc) {
  ClearError(rc.ui);
  TransferContext ctx = ScreenContext(rc, "");
  std::string identity;
  rc.ui.error_code = ReadIdentity(rc, ctx, identity);
  if (rc.ui.error_code != 0) return;
  const Menu& menu = rc.def.menus[4];
  int top = menu.row + 3;
  int left = menu.column + menu.width;
  DrawFrame(rc.ui, top, left, top + 4, left + 16);
  Display& d = rc.ui.display;
  d.PrintAt(top + 1, left + 1, identity.substr(1));
  d.PrintAt(top + 2, left + 1, PadRight(15, "Option: " + OptionName(identity)));
  d.PrintAt(top + 3, left + 1, PadRight(15, "Version: " + OptionVersion(identity)));
  WaitKey(rc.ui);
}

}  // namespace lmr
