#include "settings/field_roles.h"

namespace lmr {

ChannelRole ChannelRoleOf(int kind) {
  switch (kind) {
    case 71:
      return ChannelRole::kReceiveFrequency;
    case 73:
      return ChannelRole::kTransmitFrequency;
    case 72:
      return ChannelRole::kReceiveTone;
    case 74:
      return ChannelRole::kTransmitTone;
    case 93:
      return ChannelRole::kName;
    case 79:
      return ChannelRole::kPower;
    default:
      return ChannelRole::kNone;
  }
}

ChannelRole LinkedRole(ChannelRole role) {
  switch (role) {
    case ChannelRole::kTransmitFrequency:
      return ChannelRole::kReceiveFrequency;
    case ChannelRole::kTransmitTone:
      return ChannelRole::kReceiveTone;
    default:
      return ChannelRole::kNone;
  }
}

std::vector<int> ReachedAddresses(const ResolvedField& field, int /*record*/) {
  std::vector<int> addresses;
  for (int i = 0; i < field.length; ++i) addresses.push_back(field.address + i);
  return addresses;
}

}  // namespace lmr
