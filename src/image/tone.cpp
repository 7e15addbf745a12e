#include "image/tone.h"

namespace lmr {

const std::string& ToneList() {
  static const std::string list;
  return list;
}
std::string ToneText(const CloneImage&, int, int, int, int, char, int) {
  return "";
}
bool SameTone(const CloneImage&, int) {
  return false;
}
bool SetTone(CloneImage&, int, int, int, std::string_view, char) {
  return false;
}
void ToggleToneOff(CloneImage&, int, int) {}
void CopyTone(CloneImage&, int, int) {}
void TransmitFollowsTone(CloneImage&, int) {}
char GroupDigit(const CloneImage&) {
  return 'F';
}
std::string CodeText(const CloneImage&, int) {
  return "";
}
bool SetCode(CloneImage&, int, std::string_view) {
  return false;
}
bool SetDigit(CloneImage&, int, bool, char) {
  return false;
}

}  // namespace lmr
