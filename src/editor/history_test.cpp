#include "editor/history.h"

#include <gtest/gtest.h>

namespace lmr {
namespace {

CloneImage With(uint8_t value, bool clean = false) {
  CloneImage image;
  image.bytes[0x40] = value;
  image.clean = clean;
  return image;
}

// The image is clean exactly while it equals the bytes last saved or
// loaded, whichever way it got there.
TEST(History, CleanFollowsTheSavedBytes) {
  History h;
  CloneImage image = With(1, true);
  std::string file = "A.CLN";
  const CloneImage loaded = image;
  image = With(2);
  EXPECT_TRUE(RecordStep(h, loaded, image, "Name on line 01", {61, 5, 1}));
  EXPECT_FALSE(image.clean);
  CloneImage before = image;
  image = With(1);  // typed back by hand
  RecordStep(h, before, image, "Name on line 01", {61, 5, 1});
  EXPECT_TRUE(image.clean);
  const Step* step = Undo(h, image, file);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->what, "Name on line 01");
  EXPECT_EQ(step->place.line, 5);
  EXPECT_FALSE(image.clean);
  // A save makes these bytes the saved ones.
  image.clean = true;
  Undo(h, image, file);
  EXPECT_EQ(image.bytes[0x40], 1);
  EXPECT_FALSE(image.clean);
  Redo(h, image, file);
  EXPECT_TRUE(image.clean);
  EXPECT_EQ(file, "A.CLN");
}

TEST(History, NothingChangedRecordsNothingAndANewStepDropsTheUndone) {
  History h;
  CloneImage image = With(1, true);
  std::string file;
  EXPECT_FALSE(RecordStep(h, image, image, "nothing", {}));
  EXPECT_EQ(Undo(h, image, file), nullptr);
  CloneImage before = image;
  image = With(2);
  RecordStep(h, before, image, "first", {});
  Undo(h, image, file);
  before = image;
  image = With(3);
  RecordStep(h, before, image, "second", {});
  EXPECT_EQ(Redo(h, image, file), nullptr) << "the undone step is gone";
  EXPECT_EQ(Undo(h, image, file)->what, "second");
  EXPECT_EQ(Undo(h, image, file), nullptr);
}

// An undone load or receive brings back the image and the file before it.
TEST(History, LoadsAndReceivesNameTheirFiles) {
  struct Case {
    const char* name;
    bool clean_after;  // a load: the new file's bytes are the saved ones
  };
  for (const Case& c : {Case{"loaded", true}, Case{"received", false}}) {
    SCOPED_TRACE(c.name);
    History h;
    std::string file = "OLD.CLN";
    CloneImage image = With(1, true);
    CloneImage before = image;
    image = With(2);
    RecordStep(h, before, image, "edit", {});
    before = image;
    image = With(9, c.clean_after);
    file = "NEW.CLN";
    RecordFileStep(h, before, "OLD.CLN", image, file, c.name, {61, 5, 1});
    EXPECT_EQ(image.clean, c.clean_after);
    Undo(h, image, file);
    EXPECT_EQ(file, "OLD.CLN");
    EXPECT_EQ(image.bytes[0x40], 2);
    EXPECT_FALSE(image.clean);
    Undo(h, image, file);
    EXPECT_TRUE(image.clean) << "OLD.CLN as it was loaded";
    Redo(h, image, file);
    Redo(h, image, file);
    EXPECT_EQ(file, "NEW.CLN");
    EXPECT_EQ(image.bytes[0x40], 9);
    EXPECT_EQ(image.clean, c.clean_after);
  }
}

}  // namespace
}  // namespace lmr
