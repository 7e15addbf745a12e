#include "fleet/radio_steps.h"

#include "image/conversions.h"
#include "link/batch.h"
#include "link/identity.h"
#include "screen/keys.h"

namespace lmr {

namespace {

StepOutcome Run(PortLink& link, const Definition& def, TransferMode mode, CloneImage& image,
                std::string& identity) {
  TransferContext ctx{.image = image,
                      .reserve_mode = link.reserve_mode,
                      .device = link.device,
                      .speed = link.speed};
  ctx.trace = link.trace;
  ctx.open_port = link.port;
  int total = mode == TransferMode::SendImage
                  ? (kImageSize - UploadStartAddress(link.reserve_mode)) / 16
                  : kImageSize / 16;
  int blocks = 0;
  if (link.progress && mode != TransferMode::ReadIdentity) {
    ctx.status = [&](std::string_view) { link.progress(++blocks, total); };
  }
  if (link.cancelled) {
    ctx.key_poll = [&link]() { return link.cancelled() ? KeyCode(KeyEsc) : KeyCode(); };
    ctx.key_fd = link.cancel_fd;
  }
  FileHeader header = FileHeaderFields(image, def.radio_type);
  StepOutcome outcome;
  outcome.result =
      CloneTransfer(mode, ctx, header.model, header.version, identity, &outcome.detail);
  if (outcome.result != 0) {
    outcome.reason = TransferFailureText(outcome.detail, mode, link.device, header.model);
  }
  return outcome;
}

}  // namespace

StepOutcome AskIdentity(PortLink& link, const Definition& def, std::string& identity,
                        bool& refused) {
  CloneImage image;
  NormalizeImage(image, def.model_code);
  StepOutcome outcome = Run(link, def, TransferMode::ReadIdentity, image, identity);
  refused = outcome.detail.fault == TransferFault::OtherModel ||
            outcome.detail.fault == TransferFault::UnknownType;
  if (outcome.result == 0 && !RadioTypeAccepts(def.radio_type, identity)) {
    refused = true;
    outcome.result = 77;
    outcome.reason = "the radio is of type " + identity.substr(0, 1) +
                     ", but this definition is for type " + std::string(1, def.radio_type) +
                     " radios";
  }
  return outcome;
}

StepOutcome ReceiveMemory(PortLink& link, const Definition& def, CloneImage& image) {
  std::string identity;
  return Run(link, def, TransferMode::ReceiveImage, image, identity);
}

StepOutcome SendMemory(PortLink& link, const Definition& def, const CloneImage& image) {
  CloneImage copy = image;  // the transfer reads it only
  std::string identity;
  return Run(link, def, TransferMode::SendImage, copy, identity);
}

int FirstDifference(const CloneImage& sent, const CloneImage& read_back, bool reserve_mode) {
  for (int address = UploadStartAddress(reserve_mode); address < kImageSize; ++address) {
    if (sent.bytes[address] != read_back.bytes[address]) return address;
  }
  return -1;
}

}  // namespace lmr
