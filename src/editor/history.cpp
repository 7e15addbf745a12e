/*
 * Keeps changes to the image as byte differences in one list, where h.done divides the steps in
 * the image from those undone. The caller changes the image first and then records it against a
 * copy taken before; undo and redo write one side of a step back and move the divide. A save
 * reaches the history only through the image's clean flag, so recording, undo and redo first take
 * over a clean image's bytes as the saved ones, and set the flag anew afterwards.
 */
#include "editor/history.h"

namespace lmr {
namespace {

constexpr size_t kShortString = 15;  // kept inside the string itself

// A clean image is the one last saved or loaded: the changes that follow
// are measured from it.
void NoteSaved(History& h, const CloneImage& image) {
  if (image.clean) h.saved = image.bytes;
}

void SetClean(const History& h, CloneImage& image) {
  image.clean = h.saved && *h.saved == image.bytes;
}

// Addresses are narrowed to 16 bits, so this holds only for images of at most 65536 bytes.
std::vector<ByteChange> Changes(const ImageBytes& before, const ImageBytes& after) {
  std::vector<ByteChange> changes;
  for (size_t a = 0; a < before.size(); ++a) {
    if (before[a] != after[a]) {
      changes.push_back({static_cast<uint16_t>(a), before[a], after[a]});
    }
  }
  return changes;
}

// With three steps and done at 1, the two undone ones go and the new step becomes the second.
bool Push(History& h, Step step) {
  h.steps.resize(h.done);
  h.steps.push_back(std::move(step));
  h.done = h.steps.size();
  return true;
}

}  // namespace

bool RecordStep(History& h, const CloneImage& before, CloneImage& image, std::string what,
                Place place) {
  NoteSaved(h, before);
  std::vector<ByteChange> changes = Changes(before.bytes, image.bytes);
  SetClean(h, image);
  if (changes.empty()) return false;
  return Push(h, Step{std::move(what), place, std::move(changes), nullptr});
}

bool RecordFileStep(History& h, const CloneImage& before, const std::string& name_before,
                    CloneImage& image, const std::string& name_after, std::string what,
                    Place place) {
  NoteSaved(h, before);
  auto file = std::make_unique<FileChange>();
  // Taken before h.saved can change below, so undo restores the saved bytes of the old file.
  file->before = {name_before, h.saved};
  if (image.clean) h.saved = image.bytes;
  file->after = {name_after, h.saved};
  SetClean(h, image);
  return Push(h, Step{std::move(what), place, Changes(before.bytes, image.bytes), std::move(file)});
}

namespace {

// Puts the bytes and the file of one side of step into the image.
const Step* Apply(History& h, CloneImage& image, std::string& file_name, const Step& step,
                  bool after) {
  for (const ByteChange& c : step.changes) image.bytes[c.address] = after ? c.after : c.before;
  if (step.file) {
    const FileState& state = after ? step.file->after : step.file->before;
    file_name = state.name;
    h.saved = state.saved;
  }
  SetClean(h, image);
  return &step;
}

}  // namespace

const Step* Undo(History& h, CloneImage& image, std::string& file_name) {
  if (h.done == 0) return nullptr;
  NoteSaved(h, image);
  // The step stays in the list for redo; the pointer returned is good until the next step is
  // recorded.
  return Apply(h, image, file_name, h.steps[--h.done], false);
}

const Step* Redo(History& h, CloneImage& image, std::string& file_name) {
  if (h.done == h.steps.size()) return nullptr;
  NoteSaved(h, image);
  return Apply(h, image, file_name, h.steps[h.done++], true);
}

size_t HistoryBytes(const History& h) {
  size_t total = sizeof(History) + h.steps.capacity() * sizeof(Step);
  for (const Step& s : h.steps) {
    // Only a longer string has a buffer of its own, with one more byte for its terminator.
    if (s.what.capacity() > kShortString) total += s.what.capacity() + 1;
    total += s.changes.capacity() * sizeof(ByteChange);
    if (s.file)
      total += sizeof(FileChange) + s.file->before.name.capacity() + s.file->after.name.capacity();
  }
  return total;
}

}  // namespace lmr
