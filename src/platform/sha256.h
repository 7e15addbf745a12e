// SHA-256, for records that name exactly what was sent.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

// The digest of bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace lmr
