// The main loop's radio actions: send (code 31), receive (32) and the radio's
// identity box (33). Results go to ui.error_code.
#pragma once

#include <string>

#include "definition/definition.h"
#include "image/clone_image.h"
#include "link/clone_transfer.h"
#include "screen/ui.h"
#include "startup/program.h"

namespace lmr {

struct RadioContext {
  Ui& ui;
  CloneImage& image;
  const Definition& def;
  const Settings& settings;
};

void SendToRadio(RadioContext& rc);
// Asks the radio who it is, checks its type, then receives; true when the
// image was replaced.
bool ReceiveFromRadio(RadioContext& rc);
void ShowRadioIdentity(RadioContext& rc);

// The link settings of the chosen port (--com1 or --com2), reserve mode and
// trace.
LinkSettings LinkSettingsOf(const Settings& settings);

}  // namespace lmr
