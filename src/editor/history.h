// Undo and redo: every change to the image is one step, kept for as long as
// the program runs. A step holds the bytes it changed (before and after),
// what it did in words and where the cursor stood, so taking it back returns
// there. The history also knows the bytes last saved or loaded, so the
// image counts as clean exactly while it equals them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/clone_image.h"

namespace lmr {

using ImageBytes = std::array<uint8_t, kImageSize>;

// The screen (61-66), page line and field of a change.
struct Place {
  int code = 0;
  int line = 0;
  int field = 0;
};

struct ByteChange {
  uint16_t address = 0;  // index into the image
  uint8_t before = 0;
  uint8_t after = 0;
};

// The file the image stands for and the bytes it was last saved or loaded
// with, on either side of a load or a receive.
struct FileState {
  std::string name;
  std::optional<ImageBytes> saved;
};
struct FileChange {
  FileState before;
  FileState after;
};

struct Step {
  std::string what;  // "lines 05-07 pasted"
  Place place;
  std::vector<ByteChange> changes;
  std::unique_ptr<FileChange> file;  // loads and receives only
};

struct History {
  std::vector<Step> steps;
  size_t done = 0;                  // steps[0, done) are in the image
  std::optional<ImageBytes> saved;  // the bytes last saved or loaded
};

// Records the change from before to image as one step, dropping the steps
// undone; the image is clean again when it equals the saved bytes. A change
// that leaves every byte as it was records nothing. Returns whether a step
// was recorded.
bool RecordStep(History& history, const CloneImage& before, CloneImage& image, std::string what,
                Place place);
// The same for a load or a receive, which also changes the file: a clean
// image after it is the new saved state.
bool RecordFileStep(History& history, const CloneImage& before, const std::string& name_before,
                    CloneImage& image, const std::string& name_after, std::string what,
                    Place place);

// Takes the last step back (redo: puts the next one in again), with the file
// name of a load or a receive; the step, or nullptr when there is none.
const Step* Undo(History& history, CloneImage& image, std::string& file_name);
const Step* Redo(History& history, CloneImage& image, std::string& file_name);

// The memory the history holds, in bytes.
size_t HistoryBytes(const History& history);

}  // namespace lmr
