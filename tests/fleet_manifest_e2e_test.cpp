// A fleet job's manifest checked by the real program: every fault at once,
// each once, in line order, and no radio touched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_directory.h"
#include "tmux_session.h"

namespace lmr {
namespace {

using e2e::RunCommand;
using e2e::ShellQuote;

// Each case writes its manifest into a fresh temporary directory, runs the program on it through
// the shell and splits the captured output into lines. The number of lines must match exactly, but
// each line is compared only by its start.
TEST(FleetManifestE2e, AllFaultsAreReportedOnceInLineOrder) {
  const struct {
    const char* name;
    std::string manifest;
    std::vector<std::string> faults;  // how each line starts after the manifest's path
  } cases[] = {
      {"unknown column",
       "unit,general.radio-name.value,no-such\nA-01,CAR 1,1\nA-02,CAR 2,2\nA-03,CAR 3,3\n",
       {":1: column 3 (no-such): unknown key"}},
      {"duplicate unit and a bad value",
       "unit,general.radio-name.value,no-such,code-table.01.code\n"
       "A-01,CAR 1,1,12345\nA-02,CAR 2,2,XYZ\nA-01,CAR 3,3,1\n",
       {":1: column 3 (no-such): unknown key",
        ":3: code-table.01.code: \"XYZ\" refused: ", ":4: unit A-01 is already on line 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    const std::string manifest = dir.path + "/fleet.csv";
    // The unnamed stream is destroyed when this statement ends, which flushes and closes the file
    // before the program reads it.
    std::ofstream(manifest, std::ios::binary) << c.manifest;
    std::string out;
    EXPECT_EQ(RunCommand(ShellQuote(LMR_PROGRAM) + " --fleet=" + ShellQuote(manifest) + " " +
                             ShellQuote(LMR_SOURCE_DIR "/examples/fleet-dispatch.cln") +
                             " --ports=/dev/null 2>&1",
                         &out),
              2);
    std::vector<std::string> lines;
    for (size_t at = 0; at < out.size();) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      // For a last line without a newline, end is npos, and npos + 1 would wrap to 0 and loop
      // forever.
      at = end == std::string::npos ? out.size() : end + 1;
    }
    // Must be fatal, as the loop below indexes c.faults by output line.
    ASSERT_EQ(lines.size(), c.faults.size()) << out;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind(manifest + c.faults[i], 0), 0u) << lines[i];
    }
  }
}

}  // namespace
}  // namespace lmr
