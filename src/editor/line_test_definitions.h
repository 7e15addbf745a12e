// Test support for the line operations: the bundled definition with its
// default image, and a small definition laid out otherwise.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "definition/bundled_definition_fixture.h"
#include "definition/definition.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "platform/files.h"

namespace lmr {

struct DefinitionAndImage {
  Definition def;
  CloneImage image;
};

inline DefinitionAndImage Bundled() {
  DefinitionAndImage d;
  d.def = BundledDefinition();
  EXPECT_EQ(LoadCloneFile(d.image, LMR_SOURCE_DIR "/data/lmrconfig.INI", d.def.model_code,
                          d.def.model_version, d.def.radio_type),
            0);
  return d;
}

// Six channels of a name, a power level and an encode entry, four 5-tone
// codes (the last one blank), and two banks each holding a home channel;
// channels 1-3 point to codes 1-3, the banks to channels 3 and 5.
inline DefinitionAndImage SmallLayout() {
  DefinitionAndImage d;
  Definition& def = d.def;
  def.radio_type = '@';
  def.field_table.fields[65] = {0x100, 4, 0, 0, 0};
  def.field_table.fields[79] = {0x104, 1, 3, 3, 3};
  def.field_table.fields[88] = {0x105, 1, 6, 7, 0};
  def.field_table.fields[121] = {0x300, 4, 0, 0, 0};
  def.field_table.fields[36] = {0x380, 1, 0, 0, 0};
  for (int i = 1; i <= 4; ++i) def.sheet_lines[i] = "|No|Name|Pwr |En|";
  def.sheet_lines[2] = "|No|Name|Pwr |En|";
  def.sheet_lines[5] = "+--+----+----+--+";
  def.sheet_lines[6] = "|  |    |    |  |";
  auto screen = [&](int n, int lines, std::vector<ScreenField> fields) {
    Screen& s = def.screens[n];
    ScreenHeader& h = s.header;
    h.top_line = 1;
    h.left_column = 1;
    h.header_lines = 2;
    h.fixed_width = 3;
    h.line_count = static_cast<int16_t>(lines);
    h.field_count = static_cast<int16_t>(fields.size());
    h.current_line = 3;
    h.current_field = 1;
    h.heading_lines = {1, 2, 0, 0};
    h.footer_line = 5;
    h.body_line = 6;
    h.view_column = 1;
    h.view_row = 1;
    h.view_width = 40;
    h.view_height = 20;
    for (int r = 0; r < lines; ++r) s.lines.push_back("|" + std::to_string(r + 1) + " |");
    s.fields = std::move(fields);
  };
  screen(1, 6, {{4, 4, 3, 8, 65}, {9, 4, 8, 13, 79}, {14, 2, 13, 16, 88}});
  screen(2, 4, {{4, 7, 3, 11, 121}});
  screen(4, 2, {{4, 2, 3, 6, 36}});
  CloneImage& image = d.image;
  for (int r = 0; r < 6; ++r) {
    WriteBytes(image, 0x100 + 16 * r, std::string("CH") + static_cast<char>('A' + r) + " ");
    WriteByte(image, 0x104 + 16 * r, r % 2 == 0 ? 0x08 : 0);
    WriteByte(image, 0x105 + 16 * r, r < 3 ? r : 0x40);  // entry r + 1, else OFF
  }
  for (int r = 0; r < 3; ++r)
    WriteBytes(image, 0x300 + 4 * r, std::string("\x12\x34") + static_cast<char>(r) + "\xF0");
  WriteByte(image, 0x380, 2);  // channel 3
  WriteByte(image, 0x384, 4);  // channel 5
  image.clean = true;
  return d;
}

}  // namespace lmr
