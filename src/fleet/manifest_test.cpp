/*
 * Writes small manifests to a temporary directory, reads them with ReadManifest and compares the
 * units and the fault lines it gives. One test covers a manifest without faults, the other a table
 * of faulty ones and a file that does not exist.
 */
#include "fleet/manifest.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_directory.h"

namespace lmr {
namespace {

class ManifestTest : public ::testing::Test {
 protected:
  // Binary mode keeps the line ends and the byte order mark as given. The stream is a temporary,
  // closed at the end of its statement, so the file is complete when the path is returned; each
  // call overwrites the last file.
  std::string Write(const std::string& text) {
    std::string path = dir_.path + "/fleet.csv";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  TempDirectory dir_;
};

TEST_F(ManifestTest, UnitsCarryTheirNonEmptyCellsUnderTheirKeys) {
  // The text mixes a byte order mark, blanks and a capital in " Unit ", both kinds of line end, a
  // quoted comma and an empty cell. The empty radio name of A-02 must give no setting at all.
  std::string path = Write(
      "\xEF\xBB\xBFgeneral.radio-name, Unit ,codes.03.code\r\n"
      "\"CAR 1, north\",A-01,12345\r\n"
      ",A-02,54321\n");
  Manifest manifest;
  std::vector<std::string> errors;
  ASSERT_EQ(ReadManifest(path, manifest, errors), 0) << errors.front();
  ASSERT_EQ(manifest.units.size(), 2u);
  EXPECT_EQ(manifest.units[0].name, "A-01");
  EXPECT_EQ(manifest.units[0].line, 2);
  using Settings = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(manifest.units[0].settings,
            (Settings{{"general.radio-name", "CAR 1, north"}, {"codes.03.code", "12345"}}));
  EXPECT_EQ(manifest.units[1].settings, (Settings{{"codes.03.code", "54321"}}));
}

TEST_F(ManifestTest, EveryFaultIsReportedOnceWithItsLineAndTheOtherUnitsStay) {
  // Keys starting "bad" are refused by the check.
  const ManifestKeyCheck check = [](const std::string& key) {
    return key.rfind("bad", 0) == 0 ? std::string("unknown key") : std::string();
  };
  // errors holds the lines without the path, which differs from run to run and is put in front
  // below.
  struct Case {
    std::string text;
    std::vector<std::string> errors;
    std::vector<std::string> units = {};  // kept, with their settings' keys
  } cases[] = {
      {"", {":1: no header line (a \"unit\" column and settings keys)"}},
      {"name,code\nA,1\n", {":1: no \"unit\" column"}},
      {"unit,name,name,\nA,x,y,z\n",
       {":1: name: the key names two columns", ":1: column 4 has no settings key"},
       {"A name"}},
      {"unit,name\nA,x\nB,y\nA,z\n,w\nC,x,extra\n",
       {":4: unit A is already on line 2", ":5: the unit has no name",
        ":6: 3 cells, but the header has 2 columns"},
       {"A name", "B name"}},
      {"unit,name\n", {":1: no units"}},
      // Header faults column by column, each once however many rows there are.
      {"unit,bad-one,name,,bad-two\nA,1,x,2,3\nB,1,y,2,3\nA,1,z,2,3\nC,1,,2,3\n",
       {":1: column 2 (bad-one): unknown key", ":1: column 4 has no settings key",
        ":1: column 5 (bad-two): unknown key", ":4: unit A is already on line 2"},
       {"A name", "B name", "C"}},
      // Control characters of the file are shown as glyphs.
      {"unit,bad\x1b[2J\nA\x07,1\nA\x07,2\n",
       {":1: column 2 (bad\u2190[2J): unknown key", ":3: unit A\u2022 is already on line 2"},
       {"A\x07"}},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.text);
    Manifest manifest;
    std::vector<std::string> errors;
    EXPECT_EQ(ReadManifest(path, manifest, errors, check), 2) << c.text;
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back(path + e);
    // Whole lists are compared, so a fault reported twice or out of order fails as well.
    EXPECT_EQ(errors, expected) << c.text;
    std::vector<std::string> units;
    // A unit is shown as its name and its settings' keys, which reveals cells left out: in
    // "A,x,y,z" under "unit,name,name," only x is kept, giving "A name", and C with an empty name
    // cell gives just "C".
    for (const ManifestUnit& unit : manifest.units) {
      std::string shown = unit.name;
      for (const auto& [key, value] : unit.settings) shown += " " + key;
      units.push_back(shown);
    }
    EXPECT_EQ(units, c.units) << c.text;
  }
  // No line was read, so the message carries the path without a line number.
  Manifest manifest;
  std::vector<std::string> errors;
  EXPECT_EQ(ReadManifest(dir_.path + "/missing.csv", manifest, errors), 2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], dir_.path + "/missing.csv: cannot read the manifest (no such file)");
}

}  // namespace
}  // namespace lmr
