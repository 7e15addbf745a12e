/*
 * Turns console input into keys and script tokens. ReadKeyToken loops over WaitKey and hands what
 * it accepts to KeyToken, while PollKey asks the console directly and never touches the pending
 * key.
 */
#include "screen/keys.h"

#include <array>
#include <utility>

#include "screen/layers.h"
#include "screen/ui.h"

namespace lmr {

KeyCode WaitKey(Ui& ui) {
  Refresh(ui);
  if (!ui.pending_key.empty()) return std::exchange(ui.pending_key, {});
  const KeyCode key = ui.console->ReadKey(-1);
  if (key == KeyResize) RepaintAfterResize(ui);
  return key;
}

KeyCode PollKey(Ui& ui) {
  const KeyCode key = ui.console->ReadKey(0);
  if (key == KeyResize) {
    RepaintAfterResize(ui);
    // WaitKey needs no flush after its repaint, since its next call starts with one.
    Refresh(ui);
  }
  return key;
}

std::string KeyToken(const KeyCode& key) {
  static const std::array<std::pair<KeyCode, const char*>, 10> kTokens = {{
      {KeyUp, "^U"},
      {CtrlKey(5), "^U"},
      {KeyDown, "^D"},
      {CtrlKey(24), "^D"},
      {KeyRight, "^R"},
      {CtrlKey(4), "^R"},
      {KeyLeft, "^L"},
      {CtrlKey(19), "^L"},
      {KeyEsc, "^Q"},
      {KeyEnter, "^E"},
  }};
  // The table comes first, or Esc and Enter would come out as themselves.
  for (const auto& [k, token] : kTokens) {
    if (key == k) return token;
  }
  if (key.empty() || key[0] == '\0') return "";
  std::string token = key;
  for (char& c : token) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return token;
}

std::string ReadKeyToken(Ui& ui) {
  for (;;) {
    // Sampled before WaitKey empties it: a pending key is accepted whatever Pasted() says.
    const bool pending = !ui.pending_key.empty();
    const KeyCode key = WaitKey(ui);
    if (key == KeyResize) continue;
    if (pending || !ui.console->Pasted()) return KeyToken(key);
  }
}

}  // namespace lmr
