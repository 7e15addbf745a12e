/*
 * Checks the journal in both directions and the status report built from attempts. Journals are
 * either written by hand as text or made with AppendJournal, in a temporary directory of each
 * test's own, then read through ReadBack, which also checks the returned error number. Several
 * tests pass the attempts on to the ledger's UnitStandings or PartlyWritten, because what counts
 * is which units end up done and which radios are listed as part-written.
 */
#include "fleet/journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/errors.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

// The image hashes are empty because no check here depends on them.
std::vector<LedgerUnit> ThreeUnits() {
  return {{"A-01", ""}, {"A-02", ""}, {"A-03", ""}};
}

// A wrong return value fails the test but does not end it, so the caller's checks on the attempts
// and errors still run and show more of what went wrong.
std::vector<Attempt> ReadBack(const std::string& path, std::vector<std::string>& errors,
                              int expect = kErrNone) {
  std::vector<Attempt> attempts;
  EXPECT_EQ(ReadOldJournal(path, attempts, errors), expect);
  return attempts;
}

TEST(JournalTest, DefaultPathReplacesTheManifestsExtension) {
  EXPECT_EQ(DefaultJournalPath("depot/fleet.csv"), "depot/fleet.journal");
  EXPECT_EQ(DefaultJournalPath("fleet"), "fleet.journal");
  // The dot belongs to the directory, so the extension is appended; cutting at that dot would give
  // "my.journal" in another place.
  EXPECT_EQ(DefaultJournalPath("my.dir/fleet"), "my.dir/fleet.journal");
  EXPECT_EQ(DefaultLedgerPath("depot/fleet.csv"), "depot/fleet.ledger");
}

TEST(JournalTest, AnOldJournalIsReadWithItsIdentitySplitAndItsResultsUnderstood) {
  TempDirectory dir;
  std::string path = dir.path + "/fleet.journal";
  // The header has the older identity column in place of type and name. The refusal has a comma
  // inside quotes and no unit, so it must stay one cell and still be read as an attempt.
  std::ofstream(path)
      << "time,port,unit,identity,result,sha256,backup\r\n"
         "t1,/dev/a,A-01,NDISPATCH 1,ok,h1,/b/1.cln\r\n"
         "t2,/dev/a,A-02,NCAR,writing failed: time-out after block 19,h2,/b/2.cln\r\n"
         "t3,/dev/b,,FOTHER,\"refused: type F, not N\",,\r\n"
         "t4,/dev/b,A-03,NVAN,backup cancelled; nothing was sent,,\r\n";
  std::vector<std::string> errors;
  std::vector<Attempt> a = ReadBack(path, errors);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(a[0].radio_type, 'N');
  EXPECT_EQ(a[0].radio_name, "DISPATCH 1");
  EXPECT_EQ(a[0].outcome, Outcome::Ok);
  EXPECT_EQ(a[0].backup_file, "/b/1.cln");
  EXPECT_EQ(a[1].outcome, Outcome::Failed);
  EXPECT_EQ(a[1].phase, RadioPhase::Write);
  EXPECT_EQ(a[2].outcome, Outcome::Refused);
  EXPECT_EQ(a[2].unit, "");
  EXPECT_EQ(a[3].outcome, Outcome::Cancelled);
  EXPECT_EQ(a[3].phase, RadioPhase::Backup);
  // Only CAR failed while writing. VAN was cancelled during the backup and OTHER was refused, so
  // neither had been sent any part of an image, and DISPATCH 1 ended ok.
  std::vector<const Attempt*> partly = PartlyWritten(a, "bench", 0);
  ASSERT_EQ(partly.size(), 1u);
  EXPECT_EQ(partly[0]->radio_name, "CAR");
}

// A crash can cut the last line anywhere; what it held is left out (so its
// unit is not done) and no later line is lost.
TEST(JournalTest, ALineCutOffIsLeftOutAndSaidSo) {
  struct Case {
    const char* name;
    std::string text;
    size_t attempts;
    const char* error;
  } cases[] = {
      {"no line end", "time,port,unit,type,name,result\nt1,p,A-01,N,X,ok\nt2,p,A-02,N,Y,o", 1,
       ":3: cut off"},
      {"open quote", "time,port,unit,type,name,result\nt1,p,A-01,N,\"X,ok\nt2,p,A-02,N,Y,ok\n", 1,
       ":2: cut off"},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    std::string path = dir.path + "/fleet.journal";
    std::ofstream(path, std::ios::binary) << c.text;
    std::vector<std::string> errors;
    std::vector<Attempt> a = ReadBack(path, errors);
    EXPECT_EQ(a.size(), c.attempts) << c.name;
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    std::vector<UnitStanding> s = UnitStandings(ThreeUnits(), a, "bench", 0);
    EXPECT_EQ(s[0].state == UnitState::Done, c.attempts == 1 && c.error[1] == '3') << c.name;
  }
}

TEST(JournalTest, AJournalThatIsNoPlainReadableFileIsAnErrorNotAnEmptyJournal) {
  TempDirectory dir;
  std::string fifo = dir.path + "/fifo.journal";
  // Opening a named pipe for reading normally waits for a writer, and there is none here, so a
  // reader that opened it without checking would hang this test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The link points to a file that exists, so the error can only come from its being a link.
  std::string real = dir.Touch("real.journal");
  std::string link = dir.path + "/link.journal";
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  std::string other = dir.path + "/other.csv";
  std::ofstream(other) << "a,b\n1,2\n";
  struct Case {
    std::string path;
    int err;
    const char* says;
  } cases[] = {
      {dir.path + "/none.journal", kErrFileNotFound, nullptr},
      {fifo, kErrIsFifo, "a named pipe"},
      {link, kErrIsLink, "a symbolic link"},
      {other, kErrCloneFileInvalid, "not a journal"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    ReadBack(c.path, errors, c.err);
    // No text to look for means that no message at all may be added: a missing journal is told by
    // the error number alone.
    if (c.says == nullptr) {
      EXPECT_TRUE(errors.empty()) << c.path;
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.path;
      EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
  }
}

TEST(JournalTest, LinesAreFormulaSafeAndReadBackAsWritten) {
  TempDirectory dir;
  std::string path = dir.path + "/fleet.journal";
  Attempt a;
  a.ended = "2027-01-15T08:00:00.000Z";
  a.port = "/dev/ttyUSB0";
  // This unit name and the two radio names begin with "=", "@" and "-", three of the characters
  // that get a "'" put before them.
  a.unit = "=cmd|' /C calc'!A0";
  a.radio_type = 'N';
  a.radio_name = "@SUM(1+1)";
  a.outcome = Outcome::Ok;
  a.phase = RadioPhase::Verify;
  a.image_sha256 = "ab";
  a.backup_file = "/b/x.cln";
  ASSERT_EQ(AppendJournal(path, a), 0);
  // The same attempt is changed and appended again, so time, port, hash and backup carry over into
  // the second line. The comma in the failure makes the cell need quotes.
  a.unit = "A-02";
  a.radio_name = "-2";
  a.outcome = Outcome::Failed;
  a.failure = "writing failed: time-out, after block 19";
  ASSERT_EQ(AppendJournal(path, a), 0);
  // getline drops the LF but keeps the CR, so the expected strings end in "\r". Finding the first
  // attempt right after the header, and the second right after that, shows that the header was
  // written once.
  std::ifstream in(path);
  std::string header, first, second;
  std::getline(in, header);
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(header, "time,port,unit,type,name,result,sha256,backup\r");
  EXPECT_EQ(first,
            "2027-01-15T08:00:00.000Z,/dev/ttyUSB0,'=cmd|' /C calc'!A0,N,'@SUM(1+1),ok,ab,"
            "/b/x.cln\r");
  EXPECT_EQ(second,
            "2027-01-15T08:00:00.000Z,/dev/ttyUSB0,A-02,N,'-2,\"writing failed: "
            "time-out, after block 19\",ab,/b/x.cln\r");
  std::vector<std::string> errors;
  std::vector<Attempt> back = ReadBack(path, errors);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].outcome, Outcome::Failed);
  EXPECT_EQ(back[1].radio_type, 'N');
  // The comma inside the quoted cell must survive the round trip, or the failure would end at
  // "time-out".
  EXPECT_EQ(back[1].failure, a.failure);
}

TEST(JournalTest, StatusNamesEachUnitsStandingAndTheRadiosLeftPartWritten) {
  auto attempt = [](const char* unit, const char* name, RadioPhase phase, Outcome outcome,
                    const char* failure) {
    Attempt a;
    a.ended = "t";
    a.port = "p0";
    a.unit = unit;
    a.radio_type = 'N';
    a.radio_name = name;
    a.phase = phase;
    a.outcome = outcome;
    a.failure = failure;
    return a;
  };
  // A-02 comes first here but second in the report, which follows the order of the units. The name
  // of its radio holds a terminal control sequence that must come out escaped. Y's success on the
  // same port does not clear X from the part-written list, because the names differ.
  std::vector<Attempt> attempts = {
      attempt("A-02", "X\x1b]0;t\x07", RadioPhase::Write, Outcome::Cancelled,
              "writing cancelled during the send"),
      attempt("A-01", "Y", RadioPhase::Verify, Outcome::Ok, ""),
  };
  EXPECT_EQ(StatusReport(ThreeUnits(), attempts, "bench", 0),
            "A-01  done    t  p0  N Y\n"
            "A-02  failed  t  p0  N X\\x1b]0;t\\x07  writing cancelled during the send\n"
            "A-03  to do\n"
            "radios that may hold part of an image:\n"
            "  p0: N X\\x1b]0;t\\x07 (A-02): writing cancelled during the send\n"
            "1 of 3 done, 1 failed, 1 to do\n");
}

}  // namespace
}  // namespace lmr
