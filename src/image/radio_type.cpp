/*
 * Exact character tests sort radio types into overlapping groups: '@' is in both F and J-j, '`' in
 * both f and J-j.
 */
#include "image/radio_type.h"

namespace lmr {

bool IsGroupF(char radio_type) {
  return radio_type == 'F' || radio_type == '@';
}
bool IsGroupSmallF(char radio_type) {
  return radio_type == 'f' || radio_type == '`';
}
bool IsGroupFf(char radio_type) {
  return IsGroupF(radio_type) || IsGroupSmallF(radio_type);
}
bool IsGroupJj(char radio_type) {
  return radio_type == 'J' || radio_type == 'j' || radio_type == '@' || radio_type == '`';
}

}  // namespace lmr
