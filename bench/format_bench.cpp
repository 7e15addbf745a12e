// Formats every field of every record of every edit screen: one full build
// of all six sheets. Uses the bundled definition and default image when they
// hold data, otherwise a synthetic definition of the same size.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "definition/definition.h"
#include "fields/format.h"
#include "files/clone_file.h"

namespace lmr {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Six screens laid out like the real ones: 24 channels, 32 code rows, key,
// timer and scan rows, and two grid screens whose cells name their kinds.
Definition SyntheticDefinition(CloneImage& image) {
  Definition def;
  def.radio_type = 'J';
  struct Layout {
    int records;
    std::vector<int> kinds;
  };
  const Layout layouts[] = {
      {24, {71, 72, 73, 74, 93, 40, 41, 79, 87, 88, 89, 38, 80}},
      {16, {121, 122, 123, 124, 125, 126, 91, 103, 104, 105}},
      {8, {101, 102, 21, 22, 31, 32, 33, 34, 107, 137}},
      {12, {136, 4, 5, 6, 9, 53, 61, 62, 63, 8, 58, 169, 170, 64}},
      {10, {143, 144, 145, 146, 147, 148}},
      {10, {141, 142, 143, 144, 145, 146, 147}},
  };
  int address = 0x060;
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    def.field_table.fields[kind] = {static_cast<int16_t>(address), 4, 3, 2, 1};
    address = 0x060 + (address - 0x060 + 5) % 0x300;
  }
  def.field_table.fields[71] = {0x060, 3, 7, 6, 0};
  def.field_table.fields[73] = {0x064, 3, 7, 6, 0};
  def.field_table.fields[72] = {0x062, 2, 3, 2, 1};
  def.field_table.fields[74] = {0x066, 2, 3, 2, 1};
  const int grid_kinds[] = {2, 36, 70, 60, 68, 92, 131, 133, 110, 65, 11, 94, 96, 82, 0};
  for (FieldGrid* grid : {&def.field_table.grid5, &def.field_table.grid6}) {
    grid->rows = 8;
    grid->cols = 10;
    for (int i = 0; i < grid->rows * grid->cols; ++i) grid->cells.push_back(grid_kinds[i % 15]);
  }
  for (int s = 1; s <= kScreenCount; ++s) {
    Screen& screen = def.screens[s];
    screen.header.line_count = static_cast<int16_t>(layouts[s - 1].records);
    int column = 4;
    for (int kind : layouts[s - 1].kinds) {
      screen.fields.push_back({static_cast<int16_t>(column), 9, 0, 0, static_cast<int16_t>(kind)});
      column += 10;
    }
  }
  for (int i = 0; i < kImageSize; ++i) image.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return def;
}

struct Fixture {
  Definition def;
  CloneImage image;
  bool bundled = false;

  Fixture() {
    std::string text = ReadText(LMR_SOURCE_DIR "/data/lmrconfig.OVL");
    if (!text.empty()) {
      def = ParseDefinition(text, "lmrconfig.OVL", true);
      bundled = LoadCloneFile(image, LMR_SOURCE_DIR "/data/lmrconfig.INI", def.model_code,
                              def.model_version, def.radio_type) == 0;
    }
    if (!bundled) def = SyntheticDefinition(image);
  }
};

// Calls each(source, field, record) for every field of every record of the
// six screens.
template <typename Each>
void ForEveryField(const Fixture& fixture, Each each) {
  for (int s = 1; s <= kScreenCount; ++s) {
    const Screen& screen = fixture.def.screens[s];
    FieldSource source{fixture.image, fixture.def.field_table, fixture.def.radio_type, 60 + s};
    for (const ScreenField& field : screen.fields) {
      for (int record = 0; record < screen.header.line_count; ++record) {
        each(source, field, record);
      }
    }
  }
}

void BM_FormatAllSheets(benchmark::State& state) {
  Fixture fixture;
  state.SetLabel(fixture.bundled ? "bundled definition" : "synthetic definition");
  int64_t fields = 0;
  for (auto _ : state) {
    ForEveryField(fixture, [&](const FieldSource& source, const ScreenField& field, int record) {
      FieldText text = FormatField(source, field.field_kind, record, field.width);
      benchmark::DoNotOptimize(text);
      ++fields;
    });
  }
  state.counters["fields_per_build"] =
      benchmark::Counter(static_cast<double>(fields) / state.iterations());
}
BENCHMARK(BM_FormatAllSheets)->Unit(benchmark::kMicrosecond);

// The same fields appended to one buffer that is used again, as a caller
// that formats field after field does.
void BM_AppendAllSheets(benchmark::State& state) {
  Fixture fixture;
  state.SetLabel(fixture.bundled ? "bundled definition" : "synthetic definition");
  std::string buffer;
  for (auto _ : state) {
    ForEveryField(fixture, [&](const FieldSource& source, const ScreenField& field, int record) {
      buffer.clear();
      benchmark::DoNotOptimize(
          AppendFieldText(source, field.field_kind, record, field.width, buffer));
    });
  }
}
BENCHMARK(BM_AppendAllSheets)->Unit(benchmark::kMicrosecond);

// Reading the bundled definition, which every command but --version does.
void BM_ParseDefinition(benchmark::State& state) {
  const std::string text = ReadText(LMR_SOURCE_DIR "/data/lmrconfig.OVL");
  if (text.empty()) return state.SkipWithError("no bundled definition");
  for (auto _ : state) {
    Definition def = ParseDefinition(text, "lmrconfig.OVL", true);
    benchmark::DoNotOptimize(def);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDefinition)->Unit(benchmark::kMicrosecond);

// Loading the bundled clone file, as every command that opens an image does.
void BM_LoadCloneFile(benchmark::State& state) {
  const Fixture fixture;
  if (!fixture.bundled) return state.SkipWithError("no bundled definition");
  for (auto _ : state) {
    CloneImage image;
    benchmark::DoNotOptimize(LoadCloneFile(image, LMR_SOURCE_DIR "/data/lmrconfig.INI",
                                           fixture.def.model_code, fixture.def.model_version,
                                           fixture.def.radio_type));
  }
}
BENCHMARK(BM_LoadCloneFile)->Unit(benchmark::kMicrosecond);

// The text a save writes, as every save and its check put together.
void BM_CloneFileText(benchmark::State& state) {
  const Fixture fixture;
  const FileHeader header = FileHeaderFields(fixture.image, fixture.def.radio_type);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        CloneFileText(fixture.image, header.model, header.version, header.comment));
  }
}
BENCHMARK(BM_CloneFileText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lmr
