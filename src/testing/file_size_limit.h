// Test support: runs code under conditions that are hard to make otherwise.
#pragma once

#include <cstdint>
#include <functional>

namespace lmr {

// Runs body in a child process whose files may not grow past max_bytes
// (SIGXFSZ ignored, so writes fail with EFBIG) and returns body's result,
// or -1 when the child could not run or did not exit normally.
int RunWithFileSizeLimit(int64_t max_bytes, const std::function<int()>& body);

}  // namespace lmr
