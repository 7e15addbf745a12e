/*
 * Narrows a field kind's Role to the channel values the settings name, pairs each transmit role
 * with its receive role, and lists the image bytes a field covers.
 */
#include "settings/field_roles.h"

#include <algorithm>

#include "fields/field_kinds.h"

namespace lmr {

// Every Role without a case of its own ends as kNone, so a newly added role is no channel value
// until it gets a case here.
ChannelRole ChannelRoleOf(int kind) {
  switch (KindOf(kind).role) {
    case Role::kReceiveFrequency:
      return ChannelRole::kReceiveFrequency;
    case Role::kTransmitFrequency:
      return ChannelRole::kTransmitFrequency;
    case Role::kReceiveTone:
      return ChannelRole::kReceiveTone;
    case Role::kTransmitTone:
      return ChannelRole::kTransmitTone;
    case Role::kName:
      return ChannelRole::kName;
    case Role::kPowerLevel:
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
  for (const auto& [address, bit] : CoveredBits(field, record)) addresses.push_back(address);
  // CoveredBits gives a pair per bit, so an address can repeat; std::unique drops only
  // neighbouring repeats, hence the sort first.
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  return addresses;
}

}  // namespace lmr
