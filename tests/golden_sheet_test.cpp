#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

// "--sheet" of each example clone file and of the default image, compared
// with the sheets recorded in tests/golden/ (the title lines' date and time
// aside). A change here is a change in what users print.
std::string WithoutWhen(const std::string& text) {
  static const std::regex when(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)");
  return std::regex_replace(text, when, "<when>");
}

// The sheet of file ("" for the default image), run in an empty directory so
// the default image comes from beside the binary.
std::string SheetOf(const std::string& file) {
  TempDir dir;
  std::string sheet;
  const std::string args = file.empty() ? "" : " " + ShellQuote(file);
  int status = RunCommand(
      "cd " + ShellQuote(dir.path) + " && " + ShellQuote(LMR_PROGRAM) + " --sheet" + args, &sheet);
  EXPECT_EQ(status, 0) << file;
  return sheet;
}

TEST(GoldenSheet, EveryExampleAndTheDefaultImage) {
  const std::filesystem::path source = LMR_SOURCE_DIR;
  std::vector<std::pair<std::string, std::string>> cases = {{"", "default"}};
  for (const auto& entry : std::filesystem::directory_iterator(source / "examples")) {
    if (entry.path().extension() == ".cln") {
      cases.emplace_back(entry.path().string(), entry.path().stem().string());
    }
  }
  ASSERT_GT(cases.size(), 1u);
  for (const auto& [file, name] : cases) {
    SCOPED_TRACE(name);
    const std::string golden = ReadFile((source / "tests/golden" / (name + ".sheet")).string());
    ASSERT_FALSE(golden.empty()) << "no golden sheet for " << name;
    EXPECT_EQ(WithoutWhen(SheetOf(file)), WithoutWhen(golden));
  }
}

}  // namespace
}  // namespace lmr::e2e
