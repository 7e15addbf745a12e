// Reading one long line: the time per byte stays the same as the line grows
// (each byte is searched for the line end once).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/files.h"

namespace lmr {
namespace {

void ReadOneLongLine(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
  char pattern[] = "/tmp/lmr_read_line_XXXXXX";
  const int fd = mkstemp(pattern);
  close(fd);
  std::ofstream(pattern, std::ios::binary) << std::string(bytes, 'x') << "\r\nlast";
  for (auto _ : state) {
    File file;
    if (OpenFile(pattern, "I", file) != 0) state.SkipWithError("open");
    std::string line;
    bool eof = false;
    ReadLine(file, line, eof);
    benchmark::DoNotOptimize(line.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  unlink(pattern);
}
BENCHMARK(ReadOneLongLine)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lmr
