#include "image/frequency.h"

namespace lmr {

std::string ChannelFrequencyText(const CloneImage&, int, int) {
  return "";
}
bool SameFrequency(const CloneImage&, int, int, int) {
  return false;
}
bool SetChannelFrequency(CloneImage&, int, int, int, std::string_view) {
  return false;
}
void ToggleInhibit(CloneImage&, int, int) {}
void CopyFrequency(CloneImage&, int, int) {}
void TransmitFollowsFrequency(CloneImage&, int) {}
std::string OffsetText(const CloneImage&, int, int) {
  return "";
}
bool SetOffset(CloneImage&, int, std::string_view) {
  return false;
}

}  // namespace lmr
