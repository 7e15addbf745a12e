/*
 * Drives EditField with scripted keys on a one-byte field and checks the stored byte, the clean
 * flag and the key handed back. The cases cover refusals before an entry starts, then how typed
 * text is filtered, rounded, limited and shown.
 */
#include "editor/edit_test_fixture.h"

namespace lmr {
namespace {

constexpr int kAddress = 0x100;

class EntryChecks : public EditFieldTest {
 protected:
  void SetUp() override {
    EditFieldTest::SetUp();
    Field(60, kAddress);  // a plain byte 0-255
  }
};

// Kind 141 is resolved through the grid's single cell to kind 60, so the same call stores 5 once
// reserve mode is on.
TEST_F(EntryChecks, Screen66ChangesNothingOutsideReserveMode) {
  def.field_table.grid6 = {1, 1, {60}};
  ui.menu_path = "0066";
  EXPECT_EQ(Edit(141, "  0.000", "5"), "5");
  EXPECT_EQ(Byte(kAddress), 0);
  EXPECT_TRUE(image.clean);

  ui.reserve_mode = true;
  Edit(141, "  0.000", "5\r");
  EXPECT_EQ(Byte(kAddress), 5);
  EXPECT_FALSE(image.clean);
}

// Kind 102 is blocked on screen 63 for record 0 only; record 1 has its byte 8 further on.
TEST_F(EntryChecks, BlockedRecordChangesNothing) {
  Field(102, kAddress);
  ui.menu_path = "63";
  EXPECT_EQ(Edit(102, "_______", "+", 0), "+");
  EXPECT_TRUE(image.clean);
  Edit(102, "_______", "+", 1);
  EXPECT_EQ(Byte(kAddress + 8), 0xFE);
}

TEST_F(EntryChecks, KindsWithoutRuleChangeNothing) {
  Field(1, kAddress);
  for (int kind : {0, 1, 45, 140}) {
    EXPECT_EQ(Edit(kind, "   ", "5"), "5");
    EXPECT_TRUE(image.clean) << kind;
  }
}

TEST_F(EntryChecks, FirstKeyOutsideTheAllowedSetIsReturned) {
  EXPECT_EQ(Edit(60, "  0.000", "a"), "a");
  EXPECT_EQ(Edit(60, "  0.000", "\t"), "\t");
  EXPECT_TRUE(image.clean);
}

TEST_F(EntryChecks, EscStoresNothing) {
  EXPECT_EQ(Edit(60, "  0.000", "12\x1b"), KeyEsc);
  EXPECT_EQ(Edit(60, "  0.000", "\r7\x1b"), KeyEsc);
  EXPECT_EQ(Byte(kAddress), 0);
  EXPECT_TRUE(image.clean);
}

// Storing 42 over 42 still clears the clean flag, so clean means nothing was stored, not that the
// bytes are equal.
TEST_F(EntryChecks, EnterStoresTheSameValueAgain) {
  Set({{kAddress, 42}});
  EXPECT_EQ(Edit(60, " 42.000", "\r\r"), KeyEnter);
  EXPECT_EQ(Byte(kAddress), 42);
  EXPECT_FALSE(image.clean);
}

TEST_F(EntryChecks, TypedInputs) {
  const struct {
    const char* keys;
    int stored;  // -1: nothing stored
  } cases[] = {
      {"1 2\r", 12},     // blanks are skipped
      {"1\t2\r", 12},    // Tab is dropped and the input goes on
      {"5\b\r", -1},     // a blank input stores nothing
      {"1x\r", -1},      // a character outside the allowed set
      {"255.4\r", 255},  // half-up rounding
      {"300\r", 255},    // above the limit: the maximum
  };
  for (const auto& c : cases) {
    image = CloneImage{};
    // No case stores 7, so a byte still at 7 proves that nothing was written.
    image.bytes[kAddress] = 7;
    image.clean = true;
    Edit(60, "  7.000", c.keys);
    EXPECT_EQ(Byte(kAddress), c.stored < 0 ? 7 : c.stored) << c.keys;
    EXPECT_EQ(image.clean, c.stored < 0) << c.keys;
  }
}

// The ten-column text fills columns 10 to 19. The cursor ends at 13, where the rightmost seven
// columns begin.
TEST_F(EntryChecks, InputIsTheRightmostColumnsOfTheField) {
  Set({{kAddress, 42}});
  ui.display.MoveTo(5, 10);
  Edit(60, "    42.000", "\r\x1b");
  std::string shown;
  for (int col = 10; col < 20; ++col) shown += static_cast<char>(ui.display.CharAt(5, col));
  EXPECT_EQ(shown, "    42.000");
  EXPECT_EQ(ui.display.cursor.row, 5);
  EXPECT_EQ(ui.display.cursor.col, 13);
}

}  // namespace
}  // namespace lmr
