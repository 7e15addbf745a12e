// Reading keys through the screen: the wait that flushes the screen first,
// and the tokens menu scripts name keys by.
#pragma once

#include <string>
#include <string_view>

#include "platform/key_codes.h"

namespace lmr {

struct Ui;

// Flushes the screen, then takes the next key: the pending key when there is
// one, else one typed ahead (a paste, a burst, a fast typist) in its turn,
// else the next one to come. A resize repaints every layer at the new size
// and comes back as KeyResize, for the one waiting to draw its own part.
KeyCode WaitKey(Ui& ui);
// The key waiting, or "" when none (the pending key is left alone); a resize
// repaints as WaitKey does.
KeyCode PollKey(Ui& ui);
// WaitKey turned into a script token: "^U" "^D" "^R" "^L" "^Q" "^E", the key
// itself upper-cased, or "" for other extended keys. Menus and yes/no boxes
// read their keys so: pasted text, meant for an input, is passed over.
std::string ReadKeyToken(Ui& ui);
std::string KeyToken(const KeyCode& key);

}  // namespace lmr
