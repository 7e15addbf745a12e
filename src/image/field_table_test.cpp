/*
 * Checks the grid lookup and the resolving of screen fields against a small made-up table.
 * MakeTable gives every kind its own address, so the address that comes back shows both which
 * entry was used and what record offset was added.
 */
#include "image/field_table.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

FieldTable MakeTable() {
  FieldTable table;
  for (int kind = 1; kind <= kFieldKinds; ++kind) {
    // Kind k sits at 0x100 + k with a length from 1 to 4, and the three bit numbers differ so that
    // a mix-up between them would show.
    table.fields[kind] = {static_cast<int16_t>(0x100 + kind), static_cast<int16_t>(kind % 4 + 1), 1,
                          2, 3};
  }
  // 2 rows x 3 columns, row after row.
  table.grid5 = {2, 3, {10, 20, 30, 40, 0, 60}};
  // Both grids hold kinds that exist in the table, apart from the single 0 in grid5, which stands
  // for an empty cell.
  table.grid6 = {1, 2, {70, 80}};
  return table;
}

TEST(FieldTableTest, GridCellsCountFromOne) {
  FieldGrid grid{2, 3, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(grid.At(1, 1), 1);
  EXPECT_EQ(grid.At(1, 3), 3);
  EXPECT_EQ(grid.At(2, 1), 4);
  EXPECT_EQ(grid.At(2, 3), 6);
  EXPECT_EQ(grid.At(0, 1), 0);
  EXPECT_EQ(grid.At(3, 1), 0);
  EXPECT_EQ(grid.At(1, 0), 0);
  EXPECT_EQ(grid.At(1, 4), 0);
  EXPECT_EQ((FieldGrid{2, 2, {1}}).At(2, 2), 0);  // fewer cells than the size says
}

// The rows include the neighbours of each special range: on screen 62, kinds 120 and 127 get no
// offset, while 124 with record 2 gets 2 * 4 + 64 = 72. Codes 60 and 0 are no edit screens, yet
// the field still resolves to its base address.
TEST(FieldTableTest, RecordOffsetsByScreen) {
  const FieldTable table = MakeTable();
  struct Case {
    int screen;
    int kind;
    int record;
    int offset;
  } const cases[] = {
      {61, 5, 3, 48},   {61, 93, 3, 24},  {62, 121, 2, 8}, {62, 123, 2, 8},  {62, 124, 2, 72},
      {62, 126, 0, 64}, {62, 120, 2, 0},  {62, 127, 2, 0}, {63, 101, 2, 16}, {63, 7, 5, 40},
      {64, 136, 3, 24}, {64, 135, 3, 12}, {60, 5, 3, 0},   {0, 5, 3, 0},
  };
  for (const auto& c : cases) {
    ResolvedField field = ResolveField(table, c.screen, c.kind, c.record);
    SCOPED_TRACE(testing::Message() << c.screen << " kind " << c.kind << " record " << c.record);
    EXPECT_EQ(field.kind, c.kind);
    EXPECT_EQ(field.address, 0x100 + c.kind + c.offset);
    EXPECT_EQ(field.length, c.kind % 4 + 1);
    EXPECT_EQ(field.bit_a, 1);
    EXPECT_EQ(field.bit_b, 2);
    EXPECT_EQ(field.bit_c, 3);
    EXPECT_FALSE(field.blocked);
  }
}

// The last three checks each change one condition, the record, the kind or the screen, to show
// that all three are needed.
TEST(FieldTableTest, FirstRecordOfScreen3IsBlockedForKinds101And102) {
  const FieldTable table = MakeTable();
  EXPECT_TRUE(ResolveField(table, 63, 101, 0).blocked);
  EXPECT_TRUE(ResolveField(table, 63, 102, 0).blocked);
  EXPECT_FALSE(ResolveField(table, 63, 101, 1).blocked);
  EXPECT_FALSE(ResolveField(table, 63, 103, 0).blocked);
  EXPECT_FALSE(ResolveField(table, 61, 101, 0).blocked);
}

// The row is the kind less 142 on screen 65 and less 140 on screen 66, and the column is the
// record plus one: kind 144 with record 2 reads row 2, column 3, which holds 60.
TEST(FieldTableTest, GridScreensReplaceTheKind) {
  const FieldTable table = MakeTable();
  struct Case {
    int screen;
    int kind;
    int record;
    int replaced;
  } const cases[] = {
      {65, 143, 0, 10}, {65, 143, 2, 30}, {65, 144, 0, 40},
      {65, 144, 2, 60}, {66, 141, 0, 70}, {66, 141, 1, 80},
  };
  for (const auto& c : cases) {
    ResolvedField field = ResolveField(table, c.screen, c.kind, c.record);
    SCOPED_TRACE(testing::Message() << c.screen << " kind " << c.kind << " record " << c.record);
    EXPECT_EQ(field.kind, c.replaced);
    EXPECT_EQ(field.address, 0x100 + c.replaced);  // no record offset on the grid screens
    EXPECT_EQ(field.length, c.replaced % 4 + 1);
  }
}

// A stored 0 and a position outside the grid must look the same to the caller: kind 0 with every
// location member left at zero.
TEST(FieldTableTest, EmptyCellsHaveNoLocation) {
  const FieldTable table = MakeTable();
  for (ResolvedField field : {ResolveField(table, 65, 144, 1),     // a 0 cell
                              ResolveField(table, 65, 145, 0),     // past the last row
                              ResolveField(table, 66, 141, 2)}) {  // past the last column
    EXPECT_EQ(field.kind, 0);
    EXPECT_EQ(field.address, 0);
    EXPECT_EQ(field.length, 0);
    EXPECT_EQ(field.bit_a, 0);
    EXPECT_FALSE(field.blocked);
  }
}

TEST(FieldTableTest, KindsOutsideTheTableHaveNoLocation) {
  FieldTable table = MakeTable();
  // 999 lies above kFieldKinds, so the replaced kind is still reported but is not used to index
  // the table.
  table.grid6 = {1, 1, {999}};
  ResolvedField field = ResolveField(table, 66, 141, 0);
  EXPECT_EQ(field.kind, 999);
  EXPECT_EQ(field.address, 0);
  EXPECT_EQ(field.length, 0);
}

}  // namespace
}  // namespace lmr
