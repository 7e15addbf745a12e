// The README's loop that changes one value in many clone files, run as the
// README gives it (its temporary files in the test's directory): a file that
// cannot be exported is reported and left alone, never rebuilt from the
// default image.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tmux_session.h"

namespace lmr::e2e {
namespace {

namespace fs = std::filesystem;

// The indented block that follows intro in the README, unindented.
std::string ReadmeBlock(const std::string& intro) {
  const std::string readme = ReadFile(LMR_SOURCE_DIR "/README.md");
  size_t at = readme.find(intro);
  if (at == std::string::npos) return "";
  at = readme.find("\n\n", at) + 2;
  std::string block;
  while (at < readme.size() && readme.compare(at, 4, "    ") == 0) {
    const size_t end = readme.find('\n', at);
    block += readme.substr(at + 4, end - at - 4) + "\n";
    at = end + 1;
  }
  return block;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(ReadmeLoop, AFileThatCannotBeExportedIsReportedAndLeftAlone) {
  const std::string loop = ReadmeBlock("One value changed in fifty clone files");
  ASSERT_NE(loop.find("for f in fleet/*.cln"), std::string::npos) << loop;
  const struct {
    const char* what;
    std::vector<std::string> good;  // clone files the loop changes
    std::string bad;                // a file that is not a clone file, or ""
    std::string failed;             // what the loop reports
  } cases[] = {
      {"two good files", {"a.cln", "b.cln"}, "", ""},
      {"a damaged file among good ones", {"a.cln"}, "broken.cln", "fleet/broken.cln FAILED"},
      {"no file at all: the pattern stays as typed", {}, "", "fleet/*.cln FAILED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir.path + "/build");
    fs::create_directories(dir.path + "/fleet");
    ASSERT_EQ(symlink(LMR_PROGRAM, (dir.path + "/build/lmrconfig").c_str()), 0);
    for (const std::string& name : c.good) {
      fs::copy_file(LMR_SOURCE_DIR "/examples/site-b-uhf.cln", dir.path + "/fleet/" + name);
    }
    if (!c.bad.empty()) std::ofstream(dir.path + "/fleet/" + c.bad) << "not a clone file\n";
    std::ofstream(dir.path + "/loop.sh") << Replaced(loop, "/tmp/", dir.path + "/");
    std::string out;
    RunCommand("cd " + ShellQuote(dir.path) + " && bash loop.sh 2>/dev/null", &out);
    EXPECT_EQ(out, c.failed.empty() ? "" : c.failed + "\n");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir.path + "/fleet")) {
      files.push_back(e.path().filename().string());
    }
    EXPECT_EQ(files.size(), c.good.size() + (c.bad.empty() ? 0 : 1)) << "no file was made";
    if (!c.bad.empty()) {
      EXPECT_EQ(ReadFile(dir.path + "/fleet/" + c.bad), "not a clone file\n");
    }
    for (const std::string& name : c.good) {
      std::string settings;
      RunCommand(ShellQuote(LMR_PROGRAM) + " --export " + ShellQuote(dir.path + "/fleet/" + name),
                 &settings);
      EXPECT_NE(settings.find("general.squelch-level.value = 3.000"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace lmr::e2e
