// The serial devices of this system, found without opening any of them.
#pragma once

#include <string>

namespace lmr {

// The name of the group that owns path, "" when it cannot be told.
std::string DeviceGroupName(const std::string& path);

}  // namespace lmr
