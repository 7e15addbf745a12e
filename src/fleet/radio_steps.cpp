#include "fleet/radio_steps.h"

#include "image/conversions.h"
#include "link/identity.h"
#include "link/transfer_text.h"

namespace lmr {

Presence AskIdentity(const LinkSettings& link, const Definition& def,
                     const std::function<bool()>& cancel, int cancel_fd) {
  CloneImage image;
  NormalizeImage(image, def.model_code);
  TransferContext ctx{.image = image, .link = link, .cancel = cancel, .cancel_fd = cancel_fd};
  FileHeader header = FileHeaderFields(image, def.radio_type);
  std::string version = header.version;
  std::string identity;
  Presence presence;
  presence.result = CloneTransfer(TransferMode::ReadIdentity, ctx, header.model, version, identity,
                                  &presence.detail);
  presence.refused = presence.detail.fault == TransferFault::OtherModel ||
                     presence.detail.fault == TransferFault::UnknownType;
  if (presence.result != 0) {
    presence.reason = TransferFailureText(presence.detail, link.device, header.model, link.timeout);
  } else if (!RadioTypeAccepts(def.radio_type, identity)) {
    presence.refused = true;
    presence.result = 77;
    presence.reason = RadioTypeRefusedText(identity, def.radio_type);
  }
  presence.identity = TrimRight(identity);
  return presence;
}

}  // namespace lmr
