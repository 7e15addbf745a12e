// Records that must survive a crash: appended and flushed to disk at once.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

// Appends text to path (created with mode 0644 when missing, with first_text
// before text) and flushes it to disk before returning. A failed append
// leaves nothing half-written in the file that it can take back (a short
// write is cut off again). Returns 0 or the error number.
int AppendDurably(const std::string& path, std::string_view text, std::string_view first_text = {});

}  // namespace lmr
