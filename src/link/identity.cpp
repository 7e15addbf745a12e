/*
 * Reads everything from the first character of the identity text: its letter selects the option,
 * its case the version, and a radio type is compared with it ignoring case.
 */
#include "link/identity.h"

#include <cctype>

namespace lmr {

namespace {
// The position here indexes kNames in OptionName, so both lists must keep the same order: 'j' is
// found at 2, which gives "OPT-B".
constexpr std::string_view kTypeLetters = "NFJL";

size_t TypeIndex(std::string_view identity_text) {
  if (identity_text.empty()) return std::string_view::npos;
  return kTypeLetters.find(
      static_cast<char>(std::toupper(static_cast<unsigned char>(identity_text[0]))));
}
}  // namespace

std::string OptionName(std::string_view identity_text) {
  static constexpr const char* kNames[] = {"None", "OPT-A", "OPT-B", "OPT-C"};
  size_t index = TypeIndex(identity_text);
  return index == std::string_view::npos ? "" : kNames[index];
}

std::string OptionVersion(std::string_view identity_text) {
  if (TypeIndex(identity_text) == std::string_view::npos) return "";
  return std::isupper(static_cast<unsigned char>(identity_text[0])) ? "1.0" : "1.1";
}

bool RadioTypeAccepts(char radio_type, std::string_view identity_text) {
  if (radio_type == '@' || radio_type == '`') return true;
  return !identity_text.empty() && std::toupper(static_cast<unsigned char>(radio_type)) ==
                                       std::toupper(static_cast<unsigned char>(identity_text[0]));
}

}  // namespace lmr
