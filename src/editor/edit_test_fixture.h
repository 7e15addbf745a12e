// Shared test set-up for the field rules: an image, a definition holding only
// the field records a test names, and a scripted keyboard.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit_field.h"
#include "testing/memory_console.h"

namespace lmr {

using Bytes = std::vector<std::pair<int, int>>;  // (address, byte value)

class EditFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.console = &console;
    ui.menu_path = "61";
    image.clean = true;
  }

  void Field(int kind, int address, int length = 1, int bit_a = 0, int bit_b = 0, int bit_c = 0) {
    def.field_table.fields[kind] = {static_cast<int16_t>(address), static_cast<int16_t>(length),
                                    static_cast<int16_t>(bit_a), static_cast<int16_t>(bit_b),
                                    static_cast<int16_t>(bit_c)};
  }

  void Set(const Bytes& bytes) {
    for (auto [address, value] : bytes) image.bytes[address] = static_cast<uint8_t>(value);
  }

  int Byte(int address) const { return image.bytes[address]; }

  // The first character of keys is the key pressed on the field; the rest
  // are typed while the editor waits. Every scripted key must be used.
  KeyCode Edit(int kind, const std::string& text, const std::string& keys, int record = 0) {
    console.Type(keys.substr(1));
    const KeyCode end = EditField(ctx, kind, record, text, keys.substr(0, 1));
    EXPECT_EQ(console.PendingKeys(), 0u) << "keys left over";
    return end;
  }

  // Expects exactly the listed bytes to differ from before (all others
  // unchanged) and ImageClean to tell whether anything was written.
  void ExpectBytes(const CloneImage& before, const Bytes& changed, bool written = true) {
    CloneImage want = before;
    for (auto [address, value] : changed) want.bytes[address] = static_cast<uint8_t>(value);
    for (int a = 0; a < kImageSize; ++a) {
      EXPECT_EQ(Byte(a), want.bytes[a]) << "at address 0x" << std::hex << a;
    }
    EXPECT_EQ(image.clean, !written);
  }

  MemoryConsole console{80, 25};
  Ui ui;
  CloneImage image;
  Definition def;
  EditContext ctx{ui, image, def};
};

// One rule case: the field, the bytes before, the shown text, the keys, and
// the bytes expected to change (none: nothing may be written).
struct RuleCase {
  const char* name;
  int kind;
  std::vector<int> field;  // address, length, BitA, BitB, BitC
  Bytes before;
  std::string text;
  std::string keys;
  Bytes after;
  bool written = true;
  char radio_type = '@';
  std::string screen = "61";
  int record = 0;
};

inline void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

class RuleTest : public EditFieldTest, public ::testing::WithParamInterface<RuleCase> {
 protected:
  void Run() {
    const RuleCase& c = GetParam();
    std::vector<int> f = c.field;
    f.resize(5, 0);
    Field(c.kind, f[0], f[1], f[2], f[3], f[4]);
    def.radio_type = c.radio_type;
    ui.menu_path = c.screen;
    Set(c.before);
    const CloneImage before = image;
    Edit(c.kind, c.text, c.keys, c.record);
    ExpectBytes(before, c.after, c.written);
  }
};

inline std::string CaseName(const ::testing::TestParamInfo<RuleCase>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace lmr
