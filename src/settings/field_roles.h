// What a field's value is, for the readers and writers of settings outside
// the editor: the channel values the CSV columns name, the link mark of the
// transmit values and the image bytes a field reaches.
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

// The image addresses whose bytes the resolved field reads or writes.
std::vector<int> ReachedAddresses(const ResolvedField& field, int record);

}  // namespace lmr
