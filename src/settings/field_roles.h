// What the settings need of the field kinds: the channel values the CSV
// columns name, the link mark of the transmit values and the image bytes a
// field reaches.
#pragma once

#include <string_view>
#include <vector>

#include "image/field_table.h"

namespace lmr {

enum class ChannelRole {
  kNone,
  kReceiveFrequency,
  kTransmitFrequency,  // shows kLinkMark while equal to the receive frequency
  kReceiveTone,
  kTransmitTone,  // shows kLinkMark while equal to the receive tone
  kName,
  kPower,
};

// The role of a (resolved) field kind.
ChannelRole ChannelRoleOf(int kind);

// The receive role a transmit role stands for while it shows the link mark;
// kNone for the other roles.
ChannelRole LinkedRole(ChannelRole role);

inline constexpr std::string_view kLinkMark = "<-";

// The image addresses whose bits the resolved field covers, in order.
std::vector<int> ReachedAddresses(const ResolvedField& field, int record);

}  // namespace lmr
