/*
 * Runs the interactive program's radio commands and turns their results into what the user sees.
 * Each command clears the old error, builds a session whose hooks draw progress and watch for Esc,
 * and holds a screen layer while the radio is busy. The outcome lands in the shared Ui, as an
 * error code with its reason or, after a send, as a notice.
 */
#include "startup/radio_actions.h"

#include <filesystem>
#include <functional>

#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "radio/safe_write.h"
#include "screen/keys.h"
#include "screen/layers.h"
#include "screen/status.h"
#include "widgets/widgets.h"

namespace lmr {

namespace {

// The status line's word for a phase of a transfer.
const char* ProgressWord(RadioPhase phase) {
  switch (phase) {
    case RadioPhase::Identify:
      return "";
    case RadioPhase::Receive:
      return "Receiving ";
    case RadioPhase::Backup:
      return "Backing up ";
    case RadioPhase::Write:
      return "Sending ";
    case RadioPhase::Verify:
      return "Verifying ";
  }
  return "";
}

// The status line's progress: the word, then one "o" for every two blocks.
std::string ProgressText(std::string_view word, int done) {
  // The count is halved as a double and then rounded, so 64 blocks done give 32 letters.
  return std::string(word) + std::string(RoundHalfEven(done / 2.0), 'o');
}

void ShowProgress(Ui& ui, std::string_view word, int done) {
  ShowStatus(ui, ProgressText(word, done));
  Refresh(ui);
}

// Esc from the keyboard cancels.
std::function<bool()> EscCancels(Ui& ui) {
  // With no console there is no keyboard to poll, so the hook stays an empty function.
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

// A session on the chosen port, progress on the status line.
RadioSession SessionOf(RadioContext& rc) {
  RadioSession session{.def = rc.def, .link = LinkSettingsOf(rc.settings)};
  Ui& ui = rc.ui;
  session.hooks.progress = [&ui](RadioPhase phase, int done, int) {
    ShowProgress(ui, ProgressWord(phase), done);
  };
  session.hooks.cancel = EscCancels(ui);
  session.hooks.cancel_fd = CancelFd(ui);
  return session;
}

// The session's failure, or its cancel, as the pending error.
bool Ended(RadioContext& rc, const RadioSession& session, bool ok) {
  // A cancel passes on its code alone; the reason text is built just for other failures.
  if (ok || session.result == kErrCancelled) {
    rc.ui.error_code = session.result;
  } else {
    SetFailure(rc.ui, session.result, FailureNamingPort(session));
  }
  return ok;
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
  // The flag is saved around NormalizeImage and put back, so that a send leaves it as it was.
  bool clean = rc.image.clean;
  NormalizeImage(rc.image, rc.def.model_code);
  rc.image.clean = clean;
  Ui& ui = rc.ui;
  const ScreenLayer layer(ui, "Esc cancels");
  RadioSession session = SessionOf(rc);
  const Settings& s = rc.settings;
  WriteOptions options{.backup = s.backup, .backup_dir = s.backup_dir, .verify = s.verify};
  WriteOutcome outcome = WriteToRadio(session, rc.image, options);
  std::string backup;
  if (!outcome.backup_path.empty()) {
    // The directory is dropped: "/b/VAN.cln" is shown as "backup VAN.cln".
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
  const ScreenLayer layer(rc.ui, "Esc cancels");
  RadioSession session = SessionOf(rc);
  // The && stops at a failed identification, so ReceiveImage gets the image only once the radio
  // has been accepted.
  return Ended(rc, session, IdentifyRadio(session) && ReceiveImage(session, rc.image));
}

void ShowRadioIdentity(RadioContext& rc) {
  ClearError(rc.ui);
  RadioSession session = SessionOf(rc);
  {
    // The inner block ends this layer before the box is drawn, so the two layers do not overlap.
    const ScreenLayer layer(rc.ui, "Esc cancels");
    if (!Ended(rc, session, AskIdentity(session))) return;
  }
  const std::string& identity = session.identity;
  const Menu& menu = rc.def.menus[4];
  const int top = menu.row + 3;
  const int left = menu.column + menu.width;
  // A menu at row 3, column 10 and 14 wide puts the frame from row 6, column 24 to row 10, column
  // 40. That leaves 15 columns inside, hence the padding to 15. The substr(1) skips the type
  // letter and needs a non-empty identity.
  auto box = [&rc, &identity, top, left] {
    DrawFrame(rc.ui, top, left, top + 4, left + 16);
    Display& d = rc.ui.display;
    d.PrintAt(top + 1, left + 1, identity.substr(1));
    d.PrintAt(top + 2, left + 1, PadRight(15, "Option: " + OptionName(identity)));
    d.PrintAt(top + 3, left + 1, PadRight(15, "Version: " + OptionVersion(identity)));
  };
  box();
  const ScreenLayer layer(rc.ui, "Any key closes the box", box);
  // A resize is not an answer from the user, so the wait goes on.
  while (WaitKey(rc.ui) == KeyResize) {
  }
}

}  // namespace lmr
