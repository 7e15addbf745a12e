/*
 * Runs a whole write as one chain of session steps and gathers the outcome from what the last step
 * left in the session. A second function turns a successful outcome into one line of text.
 */
#include "radio/safe_write.h"

#include <chrono>
#include <cstdio>

#include "image/conversions.h"
#include "radio/backup.h"

namespace lmr {

namespace {

using Clock = std::chrono::steady_clock;

// The model as the definition's title names it ("LMR-24 Programmer"), else
// its model code.
std::string ModelName(const Definition& def) {
  // "LMR-24 Programmer" gives "LMR-24". A one-word title works too, as substr stops at the end; a
  // blank one falls back to the model code.
  std::string title = TrimRight(def.status_title);
  size_t start = title.find_first_not_of(' ');
  if (start == std::string::npos) return def.model_code;
  return title.substr(start, title.find(' ', start) - start);
}

}  // namespace

WriteOutcome WriteToRadio(RadioSession& s, const CloneImage& image, const WriteOptions& options) {
  const Clock::time_point start = Clock::now();
  // The same normalised copy is sent and compared on read-back.
  CloneImage sent = image;
  NormalizeImage(sent, s.def.model_code);
  WriteOutcome out;
  CloneImage before;
  // The && chain stops at the first failing step, so s.phase, s.result and s.failure still
  // describe that step when they are copied below.
  bool done = IdentifyRadio(s) &&
              (!options.backup || TakeBackup(s, options.backup_dir, before, out.backup_path)) &&
              SendImage(s, sent) && (!options.verify || ReadBack(s, sent));
  (void)done;
  out.result = s.result;
  out.phase = s.phase;
  out.failure = FailureNamingPort(s);
  out.radio_name = IdentityName(s.identity);
  out.written_name = TrimRight(ReadBytes(sent, kNameTextAddress, kNameTextLength));
  out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return out;
}

std::string WriteSuccessText(const WriteOutcome& outcome, const Definition& def, bool verified) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", outcome.seconds);
  std::string name = outcome.written_name.empty() ? "the radio" : outcome.written_name;
  return std::string(verified ? "programmed and verified " : "programmed ") + name + " (" +
         ModelName(def) + ") in " + seconds + " s";
}

}  // namespace lmr
