/*
 * Checks the line keys, marking, find and heading names by feeding key presses to the real edit
 * screen and reading back the image, the cursor and the status row. Most tests share a fixture
 * that opens screen 61 on the bundled image. A test may call Run several times: image, history,
 * clipboard and cursor carry over, so each call goes on where the last one stopped.
 */
#include "editor/screen_keys.h"

#include <gtest/gtest.h>

#include "editor/edit_screen.h"
#include "editor/line_test_definitions.h"
#include "fields/format.h"
#include "screen/codes.h"
#include "screen/keys.h"
#include "testing/memory_console.h"

namespace lmr {
namespace {

// These repeat the codes that ScreenKeyOf matches, so a key moved there has to be moved here too.
const KeyCode kF3 = Extended(kScanF1 + 2);
const KeyCode kF5 = Extended(kScanF1 + 4);
const KeyCode kF6 = Extended(kScanF1 + 5);
const KeyCode kF7 = Extended(kScanF1 + 6);
const KeyCode kF8 = Extended(kScanF1 + 7);
const KeyCode kUndo = CtrlKey(26);
const KeyCode kRedo = CtrlKey(25);
const KeyCode kFind = CtrlKey(6);

// The bundled screens driven by keys on the in-memory console, until the
// keys run out.
struct ScreenKeys : ::testing::Test {
  MemoryConsole console{132, 43};
  Ui ui;
  DefinitionAndImage d = Bundled();
  Editor editor;
  std::string file = "FLEET.CLN";

  void SetUp() override {
    ui.console = &console;
    ui.display.Resize(132, 43);
    ui.messages = &d.def.messages;
    ui.menu_path = "61";
    d.image.clean = true;
    StartEditor(editor, d.def);
    editor.blank = d.image;
    ShowScreen(ui, d.def, d.image, editor, 61);
  }
  void Run(const std::vector<KeyCode>& keys) {
    console.PushKeys(keys);
    EditContext ctx{ui, d.image, d.def};
    try {
      // EditScreen is called again each time it returns, which also follows a changed menu_path to
      // another screen. The loop ends only by the exception the console throws when its keys run
      // out.
      for (;;) EditScreen(ctx, editor, file);
    } catch (const KeysExhausted&) {
    }
  }
  std::string Shown(int code, int kind, int record, int width) {
    return FormatField({d.image, d.def.field_table, d.def.radio_type, code}, kind, record, width)
        .text;
  }
  std::string Name(int record) { return Shown(61, 93, record, 8); }
  std::string Status() {
    std::string text;
    for (int c = 1; c <= ui.display.cols; ++c) text += static_cast<char>(ui.display.CharAt(43, c));
    return text;
  }
  ScreenView& View(int code) { return editor.views[ScreenOf(code)]; }
  int Record(int code) {
    return View(code).current_line - d.def.screens[ScreenOf(code)].header.header_lines - 1;
  }
};

TEST_F(ScreenKeys, UndoTakesATypedNameBackAndRedoPutsItIn) {
  const std::string old_name = Name(0);
  Run({"X", "Y", KeyEnter});
  ASSERT_NE(Name(0), old_name);
  EXPECT_FALSE(d.image.clean);
  Run({kUndo});
  EXPECT_EQ(Name(0), old_name);
  EXPECT_TRUE(d.image.clean) << "the bytes loaded again: no *";
  EXPECT_NE(Status().find("FLEET.CLN  undone: Name on line 01"), std::string::npos) << Status();
  Run({kRedo});
  EXPECT_NE(Name(0), old_name);
  EXPECT_FALSE(d.image.clean);
  // The one undone step is already back in place, so a second redo has nothing to take.
  Run({kRedo});
  EXPECT_NE(Status().find("nothing to redo"), std::string::npos);
}

TEST_F(ScreenKeys, UndoGoesBackToTheScreenLineAndFieldOfTheChange) {
  Run({KeyDown, KeyDown, "Z", KeyEnter});
  // The path is switched by hand between two runs, so the undo is pressed on screen 62 for a
  // change made on 61. It must bring back the path as well as record 2 and the first field.
  ui.menu_path = "62";
  Run({KeyDown, kUndo});
  EXPECT_EQ(ui.menu_path, "61");
  EXPECT_EQ(Record(61), 2);
  EXPECT_EQ(View(61).current_field, 1);
}

TEST_F(ScreenKeys, CopyPasteInsertDeleteAreOneStepEach) {
  const CloneImage start = d.image;
  // Copy channel 03 to 08.
  Run({KeyDown, KeyDown, kF5, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, kF6});
  EXPECT_EQ(Name(7), Name(2));
  const CloneImage pasted = d.image;
  // Insert at 02, then delete 05-06 with the mark.
  Run({KeyHome, KeyDown, kF7});
  // The insert at record 1 pushes the lines below down by one: old record 2 is now 3, and its copy
  // moves from 7 to 8. Record 23 serves as the sample of a blank line.
  EXPECT_EQ(Name(1), Name(23)) << "a blank line";
  EXPECT_EQ(Name(8), Name(3)) << "the copy of 03 moved down with 03";
  const CloneImage inserted = d.image;
  Run({KeyDown, KeyDown, KeyDown, kF3, KeyDown, kF8});
  EXPECT_NE(Status().find("lines 05-06 deleted"), std::string::npos) << Status();
  Run({kUndo});
  EXPECT_EQ(d.image.bytes, inserted.bytes);
  Run({kUndo});
  EXPECT_EQ(d.image.bytes, pasted.bytes);
  Run({kUndo});
  EXPECT_EQ(d.image.bytes, start.bytes);
  EXPECT_TRUE(d.image.clean);
  // The steps come back in the order they were made, so the delete is the last one reported.
  Run({kRedo, kRedo, kRedo});
  EXPECT_NE(Status().find("redone: lines 05-06 deleted"), std::string::npos) << Status();
}

TEST_F(ScreenKeys, PasteAndInsertRefusedWithAReason) {
  Run({kF3, KeyDown, kF5, KeyEnd, kF6});  // channels 01-02 copied, pasted at 24
  EXPECT_NE(Status().find("2 lines from line 24 would run past line 24"), std::string::npos)
      << Status();
  // One line higher the two copied lines just fit, on 23 and 24. That fills the last line, which
  // is why the insert right after it is refused.
  Run({KeyEnd, KeyUp, kF6, kF7});
  EXPECT_NE(Status().find("line 24 is in use: delete a line first"), std::string::npos) << Status();
}

// Pwr is the sixth field; Space steps it to the next level. Lines 05-12 are
// marked with F3 and the arrows, and with Shift-Down.
const std::vector<KeyCode> kMarkAndStep = {
    KeyDown,  KeyDown,      KeyDown,      KeyDown,      KeyRight,     KeyRight,
    KeyRight, KeyRight,     KeyRight,     kF3,          KeyDown,      KeyDown,
    KeyDown,  KeyShiftDown, KeyShiftDown, KeyShiftDown, KeyShiftDown, " "};

TEST_F(ScreenKeys, MarkedLinesAskOneQuestion) {
  Run(kMarkAndStep);
  EXPECT_NE(Status().find("set Pwr to Low on lines 05-12?"), std::string::npos) << Status();
}

TEST_F(ScreenKeys, MarkedLinesSetAtOnceInOneStep) {
  const std::string high = Shown(61, 79, 4, 4);
  std::vector<KeyCode> keys = kMarkAndStep;
  keys.push_back("y");
  Run(keys);
  for (int r = 4; r <= 11; ++r) EXPECT_EQ(Shown(61, 79, r, 4), "Low ") << r;
  EXPECT_EQ(Shown(61, 79, 12, 4), high);
  EXPECT_NE(Status().find("Pwr set to Low on lines 05-12"), std::string::npos) << Status();
  Run({kUndo});
  for (int r = 4; r <= 11; ++r) EXPECT_EQ(Shown(61, 79, r, 4), high) << r;
  // No is preselected: only the line typed on changes.
  Run({KeyHome, kF3, KeyDown, " ", KeyEnter});
  EXPECT_EQ(Shown(61, 79, 1, 4), "Low ");
  EXPECT_EQ(Shown(61, 79, 0, 4), high);
}

TEST_F(ScreenKeys, FindIgnoresCaseAndWraps) {
  Run({kFind, "r", "p", "t", "-", "1", KeyEnter});
  EXPECT_EQ(Record(61), 2);
  Run({KeyEnd, kFind, KeyEnter});
  EXPECT_EQ(Record(61), 2) << "from the last line round to the first";
  // The prompt opens with "rpt-1" and the cursor at its end, so five backspaces empty it. A failed
  // search must leave the cursor on its line.
  Run({kFind, KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, KeyBackspace, "z", "z", "q",
       KeyEnter});
  EXPECT_EQ(Record(61), 2);
  EXPECT_NE(Status().find("zzq is on no line"), std::string::npos) << Status();
}

TEST_F(ScreenKeys, ScreensWithoutLinesSaySo) {
  ui.menu_path = "65";
  Run({kF5});
  EXPECT_NE(Status().find("do not move"), std::string::npos) << Status();
}

TEST(FieldName, HeadingWordsOfTheColumn) {
  DefinitionAndImage d = Bundled();
  MemoryConsole console{80, 25};
  Ui ui;
  ui.console = &console;
  Editor editor;
  StartEditor(editor, d.def);
  BuildPage(ui, d.def, d.image, editor, 61);
  const Screen& s = d.def.screens[1];
  std::vector<std::string> names;
  for (int f = 1; f <= 9; ++f) names.push_back(FieldName(s, editor.page, f));
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Receive MHz", "RX tone", "Transmit MHz",
                                             "TX tone", "Pwr", "Scan", "Scan lists", "Busy lock"}));
}

}  // namespace
}  // namespace lmr
