/*
 * Exercises the two destinations of PrintLine, a file and the spooler. The file tests compare the
 * exact bytes written, while the spooler tests put a shell script in the place of lp and look at
 * the files it leaves or the error number that comes back. PATH belongs to the whole process, so
 * the fixture saves it before each test and puts it back afterwards.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/errors.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path;
    const char* path = getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Puts a script named lp first on PATH (alone, so no real spooler is used).
  void FakeSpooler(const std::string& body) {
    std::string bin = Path("bin");
    mkdir(bin.c_str(), 0755);
    std::ofstream(bin + "/lp") << "#!/bin/sh\n" << body << "\n";
    chmod((bin + "/lp").c_str(), 0755);
    // The system directories stay on PATH because the scripts call cat and touch; the fake lp wins
    // by coming first.
    setenv("PATH", (bin + ":/bin:/usr/bin").c_str(), 1);
  }

  TempDirectory temp_;
  std::string dir_;
  std::string saved_path_;
};

TEST_F(PrinterTest, FileGetsLinesWithLineEndsUnlessTheyFillTheWidth) {
  Printer p{Path("out.txt"), {}};
  const std::string full(80, 'x');
  EXPECT_EQ(PrintLine(p, full, 80), 0);
  EXPECT_EQ(PrintLine(p, std::string(79, 'y'), 80), 0);
  EXPECT_EQ(PrintLine(p, "", 1), 0);
  EXPECT_EQ(PrintLine(p, "\xC9\xCD\xBB CH1", 80), 0);
  EXPECT_EQ(PrintLine(p, "\f", 1), 0);
  // The 80 x's equal the width and get no line end, while the 79 y's, the empty line and the
  // converted line each get one. The form feed is written as it is.
  EXPECT_EQ(Get("out.txt"), full + std::string(79, 'y') + "\n\n\u2554\u2550\u2557 CH1\n\f");
  EXPECT_TRUE(p.job.empty());

  // A second job appends.
  EXPECT_EQ(PrintLine(p, "next", 80), 0);
  // Six bytes are the form feed, "next" and its line end, so the earlier job is still in front.
  EXPECT_EQ(Get("out.txt").substr(Get("out.txt").size() - 6), "\fnext\n");
}

TEST_F(PrinterTest, UnwritableFileGivesTheErrorOfThatLine) {
  Printer missing_dir{Path("no/such/out.txt"), {}};
  EXPECT_EQ(PrintLine(missing_dir, "title", 80), kErrFileNotFound);
  EXPECT_EQ(PrintLine(missing_dir, "\f", 1), kErrFileNotFound);
  // /dev/full opens normally and fails each write with ENOSPC, so this error comes from the write
  // and not from the open.
  Printer full_disk{"/dev/full", {}};
  EXPECT_EQ(PrintLine(full_disk, "title", 80), kErrDiskFull);
}

TEST_F(PrinterTest, FormFeedSendsTheJobToTheSpooler) {
  FakeSpooler("cat > '" + Path("job") + "'; echo request id is 1");
  Printer p;
  EXPECT_EQ(PrintLine(p, "line 1", 80), 0);
  EXPECT_EQ(PrintLine(p, "\xB3 2", 80), 0);
  EXPECT_EQ(p.job, "line 1\n\u2502 2\n");
  EXPECT_EQ(PrintLine(p, "\f", 1), 0);
  EXPECT_EQ(Get("job"), "line 1\n\u2502 2\n");
  EXPECT_TRUE(p.job.empty());
}

TEST_F(PrinterTest, EmptyJobRunsNoSpooler) {
  FakeSpooler("touch '" + Path("ran") + "'");
  Printer p;
  EXPECT_EQ(PrintLine(p, "\f", 1), 0);
  // The script would have left this file behind had it run.
  EXPECT_NE(access(Path("ran").c_str(), F_OK), 0);
}

TEST_F(PrinterTest, FailingSpoolerIsADeviceFault) {
  // One that reads the job and fails, and one that fails without reading a
  // job larger than a pipe holds.
  for (const char* body : {"cat > /dev/null; exit 3", "exit 1"}) {
    FakeSpooler(body);
    Printer p;
    // 2000 lines of 80 bytes make 160000, more than the usual 65536 of a pipe, so the script that
    // never reads leaves the write unfinished.
    for (int i = 0; i < 2000; ++i) PrintLine(p, std::string(79, 'z'), 80);
    EXPECT_EQ(PrintLine(p, "\f", 1), kErrDeviceFault) << body;
    // The job is taken out of the printer before the spooler starts, so a failed job is dropped
    // and not sent again.
    EXPECT_TRUE(p.job.empty());
  }
}

TEST_F(PrinterTest, MissingSpoolerIsUnavailable) {
  std::string empty = Path("empty");
  mkdir(empty.c_str(), 0755);
  setenv("PATH", empty.c_str(), 1);
  Printer p;
  EXPECT_EQ(PrintLine(p, "line", 80), 0);
  EXPECT_EQ(PrintLine(p, "\f", 1), kErrDeviceUnavailable);
  EXPECT_TRUE(p.job.empty());
}

}  // namespace
}  // namespace lmr
