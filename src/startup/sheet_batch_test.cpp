/*
 * Checks the sheet batch from file to printed text. A small definition built in code stands for
 * the real one, clone files are written into a temporary directory, and RunSheetBatch runs inside
 * the test process with both standard streams captured. The tests then compare the exit status,
 * the lines and the error text.
 */
#include "startup/sheet_batch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "files/clone_file.h"
#include "testing/temp_directory.h"

namespace lmr {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// Screens 1-6, each a heading in a double frame over one record of one
// single-line ruled body line, printed in one section of 80 columns.
Definition BatchDefinition() {
  Definition def;
  def.model_code = "2468";
  def.model_version = "0001";
  // Code page 437 bytes. The double frame is expected to print as "+--+"; in the body line the
  // upright becomes "|" while the two horizontal strokes stay line characters.
  def.sheet_lines[7] = "\xC9\xCD\xCD\xBB";
  def.sheet_lines[8] = "\xB3 body \xC4\xC4";
  for (int n = 1; n <= kScreenCount; ++n) {
    def.sheet_lines[n] = "[Screen " + std::to_string(n) + "]";
    Screen& s = def.screens[n];
    s.header.header_lines = 4;
    s.header.line_count = 1;
    // Only the first heading line differs between screens, so it tells which sheet a printed block
    // belongs to.
    s.header.heading_lines = {static_cast<int16_t>(n), 7, 7, 7};
    s.header.footer_line = 7;
    s.header.body_line = 8;
    s.pages = {{1, 40, 41, 40}};
  }
  def.menus[3].key_map_index = 2;
  def.key_maps[2] = "^M:j61^M:j62^M:j63^M:j64^M:j65^M:j66";
  // The trailing blanks matter: the expected error lines have none before the bracket, which shows
  // that the message is trimmed.
  def.messages[53] = "File not found          ";
  def.messages[78] = "Bad clone file          ";
  return def;
}

class SheetBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Dir();
    settings_.program_dir = dir_ + "/";
    // No such file exists until a test puts one into the program directory.
    settings_.image_name = "absent-here.INI";
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void PutImage(const std::string& name, const std::string& radio_name) {
    CloneImage image;
    NormalizeImage(image, def_.model_code);
    WriteBytes(image, kNameTextAddress, radio_name);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded at once.
    std::ofstream(Path(name), std::ios::binary)
        << CloneFileText(image, def_.model_code, def_.model_version, "");
  }
  // Both captures end before the return, so a failing check in the caller reports to the real
  // streams.
  int Run(const std::string& file, std::string& out, std::string& err) {
    CaptureStdout();
    CaptureStderr();
    int status = RunSheetBatch(def_, settings_, file);
    out = GetCapturedStdout();
    err = GetCapturedStderr();
    return status;
  }

  Definition def_ = BatchDefinition();
  Settings settings_;
  TempDirectory temp_;
  std::string dir_;
};

// "a\nb" gives "a" and "b<no line end>", so a missing last line end makes a comparison fail
// visibly; empty text gives no lines.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
    lines.push_back(text.substr(from, nl - from));
  }
  if (from != text.size()) lines.push_back(text.substr(from) + "<no line end>");
  return lines;
}

TEST_F(SheetBatch, PrintsEveryScreenWithEveryLineEnded) {
  PutImage("fleet.cln", "MOBILE 12      ");
  std::string out, err;
  ASSERT_EQ(Run(Path("fleet.cln"), out, err), 0) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.find('\f'), std::string::npos);
  std::vector<std::string> lines = Split(out);
  // Without reserve mode five screens print. The six page lines are four of heading, one of body
  // and one of footer, so the body is at index 5 and the empty line at index 7.
  ASSERT_EQ(lines.size(), 5u * 8);  // title, 6 page lines, empty line
  EXPECT_EQ(lines[0].rfind("fleet.cln ", 0), 0u);
  // The name fills 15 characters, blanks included; the sixteenth is the space before it.
  EXPECT_EQ(lines[0].substr(lines[0].size() - 16), " MOBILE 12      ");
  EXPECT_EQ(lines[1], "[Screen 1]");
  EXPECT_EQ(lines[2], "+--+");
  EXPECT_EQ(lines[5], "| body \u2500\u2500");  // single lines stay, as UTF-8
  EXPECT_EQ(lines[7], "");
  // Sheet 5 starts at index 32 with its title, so its heading is at 33.
  EXPECT_EQ(lines[8 * 4 + 1], "[Screen 5]");
}

TEST_F(SheetBatch, ReserveModeAddsScreen6) {
  PutImage("a.cln", "A");
  settings_.reserve_mode = true;
  std::string out, err;
  ASSERT_EQ(Run(Path("a.cln"), out, err), 0);
  std::vector<std::string> lines = Split(out);
  ASSERT_EQ(lines.size(), 6u * 8);
  EXPECT_EQ(lines[8 * 5 + 1], "[Screen 6]");
}

TEST_F(SheetBatch, DefaultImageFromTheProgramDirectory) {
  PutImage("absent-here.INI", "DEFAULT");
  std::string out, err;
  ASSERT_EQ(Run("", out, err), 0) << err;
  EXPECT_EQ(out.rfind("NONAME.CLN ", 0), 0u);
  // The seven letters come back padded with eight blanks to the 15 characters of the name.
  EXPECT_NE(out.find(" DEFAULT        \n"), std::string::npos);
}

TEST_F(SheetBatch, UnloadableFileGivesOneLineAndStatus1) {
  std::ofstream(Path("bad.cln")) << "not a clone file\n";
  struct Case {
    std::string file;
    std::string line;
  };
  const Case cases[] = {
      {Path("missing.cln"),
       Path("missing.cln") + ": File not found (no such file; check the name and the directory)\n"},
      {Path("bad.cln"), Path("bad.cln") +
                            ": Bad clone file (wrong model or damaged file; choose a clone "
                            "file of this radio model)\n"},
      {dir_, dir_ + ": a directory, not a file; name a file\n"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(Run(c.file, out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, c.line);
  }
}

}  // namespace
}  // namespace lmr
