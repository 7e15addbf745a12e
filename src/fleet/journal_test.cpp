#include "fleet/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Manifest ThreeUnits() {
  Manifest manifest;
  for (const char* name : {"A-01", "A-02", "A-03"}) manifest.units.push_back({name, 0, {}});
  return manifest;
}

TEST(JournalTest, DefaultPathReplacesTheManifestsExtension) {
  EXPECT_EQ(DefaultJournalPath("depot/fleet.csv"), "depot/fleet.journal");
  EXPECT_EQ(DefaultJournalPath("fleet"), "fleet.journal");
  EXPECT_EQ(DefaultJournalPath("my.dir/fleet"), "my.dir/fleet.journal");
  EXPECT_EQ(DefaultJournalPath(".fleet"), ".fleet.journal");
}

TEST(JournalTest, AttemptsAreAppendedUnderOneHeaderAndReadBack) {
  TempDirectory dir;
  std::string path = dir.path + "/fleet.journal";
  ASSERT_EQ(OpenJournal(path), 0);
  JournalEntry first{"2026-12-24T10:15:00Z",
                     "/dev/ttyUSB0",
                     "A-01",
                     "NDISPATCH, 1",
                     "time-out after block 3",
                     "",
                     ""};
  JournalEntry second{"2026-12-24T10:16:00Z", "/dev/ttyUSB1",      "A-01", "NCAR 1", "ok",
                      std::string(64, 'a'),   "/backups/CAR_1.cln"};
  ASSERT_EQ(AppendJournal(path, first), 0);
  ASSERT_EQ(OpenJournal(path), 0);  // a second job adds no second header
  ASSERT_EQ(AppendJournal(path, second), 0);
  EXPECT_EQ(ReadAll(path),
            "time,port,unit,identity,result,sha256,backup\r\n"
            "2026-12-24T10:15:00Z,/dev/ttyUSB0,A-01,\"NDISPATCH, 1\",time-out after block 3,,\r\n"
            "2026-12-24T10:16:00Z,/dev/ttyUSB1,A-01,NCAR 1,ok," +
                std::string(64, 'a') + ",/backups/CAR_1.cln\r\n");
  std::vector<JournalEntry> entries;
  std::vector<std::string> errors;
  ASSERT_EQ(ReadJournal(path, entries, errors), 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].identity, "NDISPATCH, 1");
  EXPECT_EQ(entries[1].backup, "/backups/CAR_1.cln");
}

TEST(JournalTest, AJournalThatCannotBeWrittenSaysSo) {
  TempDirectory dir;
  EXPECT_EQ(OpenJournal(dir.path + "/no/such/dir/fleet.journal"), kErrFileNotFound);
  EXPECT_NE(OpenJournal(dir.path), 0);  // a directory
  std::string path = dir.path + "/fleet.journal";
  ASSERT_EQ(OpenJournal(path), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who writes anything";
  EXPECT_EQ(AppendJournal(path, JournalEntry{}), kErrPermissionDenied);
}

TEST(JournalTest, StatusTakesAnOkLineAsDoneAndTheLastAttemptOtherwise) {
  std::vector<JournalEntry> entries = {
      {"t1", "p0", "A-02", "NX", "bad data block", "", ""},
      {"t2", "p0", "A-01", "NX", "ok", "h", "b"},
      {"t3", "p1", "A-01", "NY", "the radio does not answer", "", ""},  // after its ok
      {"t4", "p1", "", "FZ", "refused: type F", "", ""},
      {"t5", "p1", "GONE", "NX", "ok", "", ""},  // not in the manifest
  };
  Manifest manifest = ThreeUnits();
  std::vector<UnitStatus> statuses = UnitStatuses(manifest, entries);
  ASSERT_EQ(statuses.size(), 3u);
  EXPECT_EQ(statuses[0].progress, UnitProgress::Done);
  EXPECT_EQ(statuses[0].last, &entries[1]);
  EXPECT_EQ(statuses[1].progress, UnitProgress::Failed);
  EXPECT_EQ(statuses[2].progress, UnitProgress::ToDo);
  EXPECT_EQ(StatusReport(manifest, entries),
            "A-01  done    t2  p0  NX\n"
            "A-02  failed  t1  p0  NX  bad data block\n"
            "A-03  to do\n"
            "1 of 3 done, 1 failed, 1 to do\n");
}

TEST(JournalTest, AMissingJournalHoldsNothingAndAForeignFileIsRefused) {
  TempDirectory dir;
  std::vector<JournalEntry> entries;
  std::vector<std::string> errors;
  EXPECT_EQ(ReadJournal(dir.path + "/none.journal", entries, errors), 0);
  EXPECT_TRUE(entries.empty());
  std::string other = dir.path + "/other.csv";
  std::ofstream(other) << "a,b\n1,2\n";
  EXPECT_NE(ReadJournal(other, entries, errors), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], other + ":1: not a journal (its header names no unit and result columns)");
}

}  // namespace
}  // namespace lmr
