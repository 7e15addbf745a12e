// What the identity text tells: the radio's option and version, and whether
// the program's radio type accepts it.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

// "None", "OPT-A", "OPT-B", "OPT-C" for N, F, J, L in either case, else "".
std::string OptionName(std::string_view identity_text);
// "1.0" for the capitals N F J L, "1.1" for the small letters, else "".
std::string OptionVersion(std::string_view identity_text);
// The at sign and the grave accent accept any radio; otherwise the letters
// must agree ignoring case.
bool RadioTypeAccepts(char radio_type, std::string_view identity_text);

}  // namespace lmr
