// Test support: a fresh directory under the system's temporary directory,
// removed with everything in it at the end of the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace lmr {

struct TempDirectory {
  std::filesystem::path path;

  TempDirectory() {
    std::random_device random;
    auto base = std::filesystem::canonical(std::filesystem::temp_directory_path());
    do {
      path = base / ("lmr_test_" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path));
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  std::string Dir() const { return path.string(); }
  std::string Touch(const std::string& name) const {
    std::ofstream(path / name) << "x";
    return (path / name).string();
  }
  void MakeDir(const std::string& name) const { std::filesystem::create_directories(path / name); }
};

}  // namespace lmr
