/*
 * Carries out the steps of a radio session: identify, receive, send and read back. Each goes
 * through Transfer, which resets the session's last outcome, runs one CloneTransfer with the
 * session's hooks and records how it ended. IdentifyRadio and ReadBack add a check of their own
 * after a good transfer and report it through Fail in the same way.
 */
#include "radio/session.h"

#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"
#include "platform/errors.h"

namespace lmr {

namespace {

constexpr const char* kDash = " \xE2\x80\x94 ";
constexpr int kAddressesNamed = 4;

// The model code and version the definition asks the radio for.
FileHeader Asked(const Definition& def) {
  // The header fields are taken from a blank image normalised for the model code, through the same
  // function that supplies a backup's header.
  CloneImage blank;
  NormalizeImage(blank, def.model_code);
  return FileHeaderFields(blank, def.radio_type);
}

// Returns false so that a step can record its failure and end in one statement. The phase and the
// detail stay as they were.
bool Fail(RadioSession& s, int result, std::string why) {
  s.result = result;
  s.failure = std::move(why);
  return false;
}

// One transfer on image in phase; false (with the failure) when it did not
// complete.
bool Transfer(RadioSession& s, TransferMode mode, RadioPhase phase, CloneImage& image, bool raw) {
  s.phase = phase;
  // Clears what an earlier step left, so one session can run several steps in turn.
  s.result = 0;
  s.failure.clear();
  s.refused = false;
  TransferContext ctx{.image = image, .link = s.link};
  if (s.hooks.progress) {
    ctx.progress = [&s, phase](int done, int total) { s.hooks.progress(phase, done, total); };
  }
  ctx.cancel = s.hooks.cancel;
  ctx.cancel_fd = s.hooks.cancel_fd;
  ctx.raw_receive = raw;
  FileHeader asked = Asked(s.def);
  std::string version = asked.version;
  std::string identity;
  s.detail = {};
  int result = CloneTransfer(mode, ctx, asked.model, version, identity, &s.detail);
  // Kept only after a successful identity request, so later transfers leave the radio's name in
  // place.
  if (mode == TransferMode::ReadIdentity && result == 0) s.identity = identity;
  if (result == 0) return true;
  if (result == kErrCancelled) return Fail(s, result, CancelText(phase));
  s.refused =
      s.detail.fault == TransferFault::OtherModel || s.detail.fault == TransferFault::UnknownType;
  return Fail(s, result, TransferFailureText(s.detail, s.link.device, asked.model, s.link.timeout));
}

// The addresses from first on where the two images differ, in words.
std::string DifferenceText(const CloneImage& sent, const CloneImage& back, int first) {
  std::string named;
  int count = 0;
  for (int a = first; a < kImageSize; ++a) {
    if (sent.bytes[a] == back.bytes[a]) continue;
    // Counting goes on past the four named addresses, so 16 differences give four addresses "and
    // 12 more".
    if (++count <= kAddressesNamed) named += (named.empty() ? "" : " ") + AddressText(a);
  }
  if (count == 0) return "";
  std::string more =
      count > kAddressesNamed ? " and " + std::to_string(count - kAddressesNamed) + " more" : "";
  return "read back differs at " + named + more + kDash + "the radio did not keep what was sent";
}

}  // namespace

char IdentityType(std::string_view identity) {
  return identity.empty() ? 0 : identity[0];
}

std::string IdentityName(std::string_view identity) {
  // The first character is the type letter: "NDISPATCH 4  " gives "DISPATCH 4".
  return identity.empty() ? "" : TrimRight(std::string(identity.substr(1)));
}

std::string CancelText(RadioPhase phase) {
  switch (phase) {
    case RadioPhase::Identify:
    case RadioPhase::Backup:
      return "cancelled; nothing was sent";
    case RadioPhase::Receive:
      return "cancelled";
    case RadioPhase::Write:
      return "cancelled during the send; the radio holds part of the image";
    case RadioPhase::Verify:
      return "cancelled; the radio was written but not read back";
  }
  return "cancelled";
}

std::string FailureNamingPort(const RadioSession& s) {
  switch (s.detail.fault) {
    case TransferFault::Cancelled:
    case TransferFault::PortOpen:
      return s.failure;
    case TransferFault::None:
      // No link fault, yet a failure: a radio refused for its type is tied to its port, while a
      // backup folder problem or a read-back difference is told without it.
      return s.refused ? s.link.device + ": " + s.failure : s.failure;
    default:
      return s.link.device + ": " + s.failure;
  }
}

bool AskIdentity(RadioSession& s) {
  // Cleared first, so a failed request cannot leave the name of a radio asked earlier.
  s.identity.clear();
  CloneImage scratch;
  return Transfer(s, TransferMode::ReadIdentity, RadioPhase::Identify, scratch, false);
}

bool IdentifyRadio(RadioSession& s) {
  if (!AskIdentity(s)) return false;
  if (RadioTypeAccepts(s.def.radio_type, s.identity)) return true;
  // The transfer itself succeeded, so the refusal and the error result have to be set here.
  s.refused = true;
  return Fail(s, kErrTransferFailed, RadioTypeRefusedText(s.identity, s.def.radio_type));
}

bool ReceiveImage(RadioSession& s, CloneImage& image, RadioPhase phase, bool raw) {
  return Transfer(s, TransferMode::ReceiveImage, phase, image, raw);
}

bool SendImage(RadioSession& s, const CloneImage& image) {
  // Transfer takes an image it may change, so the caller's constant one is copied.
  CloneImage sent = image;
  return Transfer(s, TransferMode::SendImage, RadioPhase::Write, sent, false);
}

bool ReadBack(RadioSession& s, const CloneImage& sent) {
  CloneImage back = sent;
  // Must return before comparing: back starts as a copy of sent, so bytes a failed receive never
  // filled would look equal.
  if (!Transfer(s, TransferMode::ReceiveImage, RadioPhase::Verify, back, true)) return false;
  // Addresses below the upload start were not sent and may rightly differ.
  std::string difference = DifferenceText(sent, back, UploadStartAddress(s.link.reserve_mode));
  return difference.empty() || Fail(s, kErrTransferFailed, difference);
}

}  // namespace lmr
