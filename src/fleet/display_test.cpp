#include "fleet/display.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cwchar>
#include <regex>

namespace lmr {
namespace {

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    plan_.manifest.units = {{"CAR-01", 2, {}}, {"CAR-02", 3, {}}, {"CAR-03", 4, {}}};
    plan_.ports = {"/dev/serial/by-id/usb-0403_6001-if00-port0", "/dev/ttyUSB1"};
  }
  Definition def_;
  FleetPlan plan_{.def = def_};
};

TEST_F(DisplayTest, TerminalShowsTheCountsAndOneLinePerPort) {
  FleetJob job(plan_);
  job.units = {UnitProgress::Done, UnitProgress::Failed, UnitProgress::ToDo};
  ShowPort(job, 0, PortPhase::Writing, "CAR-03", "", "CAR-03: writing");
  ShowProgress(job, 0, 31, 63);
  ShowPort(job, 1, PortPhase::Failed, "CAR-02", "verify failed: read back differs at 0x050", "");
  std::vector<std::string> lines = TerminalLines(job, 80);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1 of 3 done, 1 failed");
  // A long device keeps its end; the bar is half full.
  EXPECT_EQ(lines[1],
            "001-if00-port0  CAR-03      writing              [#########...........]    0 s");
  EXPECT_EQ(lines[2],  // cut to the width: the whole reason is kept above the port lines
            "/dev/ttyUSB1    CAR-02      failed, unplug       verify failed: read back diffe");
  for (const std::string& line : lines) EXPECT_LT(line.size(), 80u) << line;
  EXPECT_TRUE(job.events.empty());  // a terminal shows lines, not events
}

TEST_F(DisplayTest, OnATerminalResultsStayAboveThePortLinesRedrawnInPlace) {
  FleetJob job(plan_);
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  FleetDisplay display{.out = out, .terminal = true};
  Redraw(display, job);
  ShowPort(job, 1, PortPhase::Writing, "CAR-02", "", "CAR-02: writing");
  ShowPort(job, 1, PortPhase::Failed, "CAR-02", "writing failed: time-out",
           "CAR-02: writing failed: time-out");
  Redraw(display, job);
  std::rewind(out);
  char buffer[4096] = {};
  std::string text(buffer, std::fread(buffer, 1, sizeof buffer - 1, out));
  std::fclose(out);
  size_t second = text.find("\x1b[3A");  // back over the head line and the two ports
  ASSERT_NE(second, std::string::npos) << text;
  std::string redrawn = text.substr(second);
  size_t result = redrawn.find("/dev/ttyUSB1: CAR-02: writing failed: time-out\n");
  size_t head = redrawn.find("0 of 3 done, 0 failed");
  ASSERT_NE(result, std::string::npos) << redrawn;
  EXPECT_LT(result, head);
  EXPECT_EQ(redrawn.find("CAR-02: writing\n"), std::string::npos);  // phases are not kept
  EXPECT_EQ(display.drawn, 3);
}

TEST_F(DisplayTest, ElsewhereEachEventIsOneLineAndTheEndTheCounts) {
  FleetJob job(plan_);
  ShowPort(job, 1, PortPhase::Backup, "CAR-01", "", "CAR-01: backup");
  ShowPort(job, 1, PortPhase::Writing, "CAR-01", "", "CAR-01: writing");
  ShowProgress(job, 1, 5, 63);  // no line of its own
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  FleetDisplay display{.out = out};
  Redraw(display, job);
  job.running = 0;
  Redraw(display, job);
  std::rewind(out);
  char buffer[1024] = {};
  size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  std::string text(buffer, got);
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_EQ(lines[0].substr(24), " /dev/ttyUSB1: CAR-01: backup");  // after the time
  EXPECT_EQ(lines[1].substr(24), " /dev/ttyUSB1: CAR-01: writing");
  EXPECT_EQ(lines[2].substr(24), " 0 of 3 done, 0 failed");
}

// Everything written to a terminal of width columns: each row's text, with
// the display's own cursor sequences taken out.
std::vector<std::string> RowsWritten(FleetJob& job, int width) {
  std::FILE* out = std::tmpfile();
  FleetDisplay display{.out = out, .terminal = true, .width = width};
  Redraw(display, job);
  ShowPort(job, 1, PortPhase::Failed, "CAR-02", "another failure", "CAR-02: another failure");
  Redraw(display, job);
  std::rewind(out);
  std::string text;
  for (int ch; (ch = std::fgetc(out)) != EOF;) text += static_cast<char>(ch);
  std::fclose(out);
  text = std::regex_replace(text, std::regex("\x1b\\[[0-9]*[AJ]"), "");
  std::vector<std::string> rows;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    std::string row = text.substr(at, end - at);
    if (!row.empty() && row[0] == '\r') row.erase(0, 1);
    rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

TEST_F(DisplayTest, OnATerminalNoRowIsWiderThanItSoNothingWraps) {
  // Columns as the C library counts them, apart from the display's code.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  auto columns = [](const std::string& row) {
    std::wstring wide(row.size() + 1, L'\0');
    size_t n = std::mbstowcs(wide.data(), row.c_str(), wide.size());
    if (n == static_cast<size_t>(-1)) return -1;  // not UTF-8
    return wcswidth(wide.c_str(), n);
  };
  const std::string reason =
      "verify failed: read back differs at 0x050 (the radio keeps block 5 wrongly; "
      "try another radio) END";
  for (int width : {132, 100, 80, 40, 12}) {
    SCOPED_TRACE(width);
    FleetJob job(plan_);
    // A unit name from the manifest with letters beyond ASCII, a wide one
    // and control characters; a long reason kept above the port lines.
    ShowPort(job, 0, PortPhase::Writing, "M\xC3\x9CLLER-\xE4\xB8\xAD\x1b[2J-LONG", "", "writing");
    ShowProgress(job, 0, 31, 63);
    ShowPort(job, 1, PortPhase::Failed, "CAR-02", reason, "CAR-02: " + reason);
    job.stop = Stop::Finish;  // the longest head line
    std::string all;
    for (const std::string& row : RowsWritten(job, width)) {
      all += row + "\n";
      EXPECT_EQ(row.find_first_of("\x1b\a\r"), std::string::npos) << row;
      int shown = columns(row);
      EXPECT_GE(shown, 0) << row;
      EXPECT_LT(shown, width) << row;
    }
    // The whole reason is kept, folded over rows.
    EXPECT_NE(all.find("END"), std::string::npos) << all;
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace lmr
