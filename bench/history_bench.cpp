// The undo history: the time to record a step, and the memory 10,000 steps
// hold, for steps of one stored field (a name typed over) and of a paste of
// all 24 channel lines (about half the image changed).
#include <benchmark/benchmark.h>

#include "editor/history.h"

namespace lmr {
namespace {

constexpr int kSteps = 10000;

// One step of `changed` consecutive bytes, every step different.
void RecordSteps(History& history, int changed) {
  CloneImage image;
  image.clean = true;
  for (int s = 0; s < kSteps; ++s) {
    const CloneImage before = image;
    for (int a = 0; a < changed; ++a) {
      image.bytes[(0x060 + a) % kImageSize] = static_cast<uint8_t>(s + a + 1);
    }
    RecordStep(history, before, image, changed <= 8 ? "Name on line 01" : "lines 01-24 pasted",
               {61, 5, 1});
  }
}

void BM_TenThousandSteps(benchmark::State& state) {
  const int changed = static_cast<int>(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    History history;
    RecordSteps(history, changed);
    bytes = HistoryBytes(history);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes changed per step"] = changed;
  state.counters["MiB for 10000 steps"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                 benchmark::Counter::kIsRate);
}
// A name of 8 characters; 24 channel lines of 16 bytes.
BENCHMARK(BM_TenThousandSteps)->Arg(8)->Arg(24 * 16)->Unit(benchmark::kMillisecond);

void BM_UndoRedo(benchmark::State& state) {
  History history;
  RecordSteps(history, 24 * 16);
  CloneImage image;
  std::string file = "BENCH.CLN";
  for (auto _ : state) {
    benchmark::DoNotOptimize(Undo(history, image, file));
    benchmark::DoNotOptimize(Redo(history, image, file));
  }
}
BENCHMARK(BM_UndoRedo);

}  // namespace
}  // namespace lmr
