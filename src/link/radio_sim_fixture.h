// Test fixture: a radio simulator on its own pseudo-terminal, with a clone
// file of the radio's memory and a temporary directory per test. Every test
// that needs the simulator starts it here (StartRadioSim, SimulatedRadio).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/clone_image.h"
#include "image/conversions.h"
#include "testing/child_process.h"
#include "testing/temp_directory.h"

namespace lmr {

inline constexpr std::string_view kTestModel = "1234";

// Fault tests wait this long for the silence that ends a transfer.
inline constexpr std::chrono::milliseconds kShortTimeout{300};

// A normalised image whose bytes follow seed, so two seeds give two images.
inline CloneImage PatternImage(int seed, std::string_view name) {
  CloneImage image;
  for (int i = 0; i < kImageSize; ++i) image.bytes[i] = static_cast<uint8_t>(i * seed + 5);
  WriteBytes(image, kNameTextAddress, PadRight(kNameTextLength, name));
  NormalizeImage(image, kTestModel);
  return image;
}

inline constexpr const char* kRadioSimPath = LMR_BINARY_DIR "/radio-sim";

// Starts the simulator with args (its options, then the clone file or bench
// it plays); the path of the terminal it plays on, "" when it did not start.
inline std::string StartRadioSim(const std::vector<std::string>& args, ChildProcess& sim) {
  std::vector<std::string> argv = {kRadioSimPath};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string port;
  if (StartChild(argv, sim) != 0 || !ReadChildLine(sim, port, 10000)) port.clear();
  return port;
}

// The simulator for as long as the object lives.
class SimulatedRadio {
 public:
  explicit SimulatedRadio(const std::vector<std::string>& args)
      : port_(StartRadioSim(args, child_)) {}
  ~SimulatedRadio() { StopChild(child_); }
  SimulatedRadio(const SimulatedRadio&) = delete;
  SimulatedRadio& operator=(const SimulatedRadio&) = delete;
  // The port to give the program; "" when the simulator did not start.
  const std::string& port() const { return port_; }
  // Waits for the simulator to end by itself; its exit status.
  int Wait() { return WaitChild(child_); }

 private:
  ChildProcess child_;
  std::string port_;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class RadioSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    radio_ = PatternImage(13, "SIM RADIO ONE");
    image_ = PatternImage(7, "PC IMAGE");
    image_.clean = true;
  }

  void TearDown() override { StopChild(sim_); }

  // Writes the radio's memory as a clone file and starts the simulator on
  // it (fast, or paced at the line's speed); device_ is its terminal.
  void StartSim(std::vector<std::string> options = {}, bool fast = true) {
    std::string file = (dir_ / "radio.cln").string();
    WriteRadioFile(file);
    options.insert(options.begin(), "--received=" + received_path());
    if (fast) options.insert(options.begin(), "--fast");
    options.push_back(file);
    device_ = StartRadioSim(options, sim_);
    ASSERT_FALSE(device_.empty()) << "the simulator printed no path";
  }

  std::string received_path() const { return (dir_ / "received.txt").string(); }

  void WriteRadioFile(const std::string& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << kTestModel << "0001\r\n";
    for (int address = 0; address < kImageSize; address += 16) {
      out << BytesToHex(std::string{static_cast<char>(address >> 8), static_cast<char>(address)})
          << "10" << BytesToHex(ReadBytes(radio_, address, 16)) << "\r\n";
    }
  }

  // Unique per run, so parallel runs of the same test never share it.
  TempDirectory temp_;
  const std::filesystem::path dir_{temp_.path};
  CloneImage radio_;  // the simulated radio's memory
  CloneImage image_;  // the program's image
  ChildProcess sim_;
  std::string device_;
};

}  // namespace lmr
