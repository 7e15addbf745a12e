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

std::vector<int> ReachedAddresses(const ResolvedField& field, int record) {
  std::vector<int> addresses;
  const int length = field.kind >= 169 || (field.kind >= 21 && field.kind <= 30) ? 1 : field.length;
  for (int i = 0; i < length; ++i) addresses.push_back(field.address + i);
  // Bytes a rule reads or writes besides its own.
  switch (field.kind) {
    case 161:
    case 162:
    case 163:
    case 164:
    case 165:
    case 166:
    case 167:
    case 168:
      addresses.push_back(field.address - 8);  // the derived companion byte
      break;
    case 90:
    case 96:
      addresses.push_back(field.address - 1);
      break;
    case 70:
      addresses.push_back(0x01C);
      break;
    case 64:
      addresses.push_back(0x01D);
      break;
    case 110:
      addresses.push_back(0x306 + 8 * record);
      break;
    case 136:
      addresses.push_back(0x053 + 4 * record);
      break;
    default:
      break;
  }
  return addresses;
}

}  // namespace lmr
