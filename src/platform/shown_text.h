// Text from outside (names, units, files) as a terminal may show it.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

// text with every control character (C0, DEL, C1) and every byte that is not
// part of valid UTF-8 written as "\xNN", so that no name can move the
// cursor, retitle the window or hide a line. Backslashes are kept.
std::string ShownText(std::string_view text);

}  // namespace lmr
