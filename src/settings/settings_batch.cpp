/*
 * Runs each settings command as a short pipeline: read the text input if there is one, load one or
 * two images, build the settings model from the definition, do the work in memory, then write text
 * or save an image. The helpers that load, read and write report their own failure on stderr, so a
 * command that sees one fail only returns 2. Imports work on a local image and reach the save only
 * when nothing was refused, which leaves the file as it was otherwise.
 */
#include "settings/settings_batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "settings/channel_csv.h"
#include "settings/settings_text.h"

namespace lmr {
namespace {

// "PATH: MESSAGE (WORDS; ADVICE)": the definition's message, then the words.
std::string ErrorLine(const Definition& def, const std::string& path, int code) {
  // Message numbers start at 1, so both ends are checked before the table is indexed. A number
  // outside it, or a message that is blank once trimmed, gives the short form "PATH: WORDS".
  const int number = MessageNumber(code);
  const std::string message =
      number >= 1 && number <= kMessageCount ? ToUtf8(Trim(def.messages[number])) : "";
  if (message.empty()) return path + ": " + ErrorSentence(code);
  return path + ": " + message + " (" + ErrorSentence(code) + ")";
}

// Returns the exit status for an error, so a caller can print and return in one expression;
// callers that return bool ignore it.
int Fail(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return 2;
}

int Load(CloneImage& image, const Definition& def, const std::string& path) {
  return LoadCloneFile(image, path, def.model_code, def.model_version, def.radio_type);
}

// Loads file, or the default image when file is empty (or, with
// missing_is_new, does not exist); a loaded image is cleaned up already.
// Reports a failure; false then.
bool LoadImage(CloneImage& image, const Definition& def, const SettingsFiles& files,
               const std::string& file, bool missing_is_new = false) {
  SetImageStart(image, 0);
  if (!file.empty()) {
    const int r = Load(image, def, file);
    // Only a file that does not exist, and only with missing_is_new, falls through to the default
    // image. Any other failure ends here, so a file that exists but cannot be loaded is never
    // replaced by defaults.
    if (r == 0 || !(missing_is_new && r == kErrFileNotFound)) {
      if (r != 0) Fail(ErrorLine(def, file, r));
      return r == 0;
    }
  }
  std::string path;
  const int r = files.load_default_image(image, path);
  if (r != 0) Fail(ErrorLine(def, path, r));
  return r == 0;
}

// The whole text of name, "-" being standard input.
bool ReadInput(const Definition& def, const std::string& name, std::string& text) {
  if (name != "-") {
    const int r = ReadWholeFile(name, text);
    if (r != 0) Fail(ErrorLine(def, name, r));
    return r == 0;
  }
  const int r = ReadWholeStream(0, text);
  if (r != 0) Fail(ErrorLine(def, "standard input", r));
  return r == 0;
}

// text on standard output, or saved atomically as out.
int WriteOutput(const Definition& def, const std::string& text, const std::string& out = "") {
  if (!out.empty()) {
    const int r = WriteFileAtomically(out, text);
    return r == 0 ? 0 : Fail(ErrorLine(def, out, r));
  }
  // Straight to the descriptor: the commands write nothing else there, and
  // the stream's buffer and code would only be first-touched for it.
  if (WriteAllTo(STDOUT_FILENO, text, -1) != kErrNone) {
    // A reader that closed the pipe early, as head does, gets no message, but the status is still
    // 2. errno must be tested before any other call can change it.
    if (errno != EPIPE) std::perror("lmrconfig: standard output");
    return 2;
  }
  return 0;
}

int Save(const Definition& def, const CloneImage& image, const std::string& file) {
  const int r = SaveEditedImage(image, file, def.model_code, def.radio_type);
  return r == 0 ? 0 : Fail(ErrorLine(def, file, r));
}

// Returns 1 even for an empty list, so the caller checks for refusals first.
int ReportRefusals(const std::string& source, const std::vector<Refusal>& refused) {
  for (const Refusal& r : refused) std::fprintf(stderr, "%s\n", RefusalText(source, r).c_str());
  return 1;
}

}  // namespace

int RunExport(const Definition& def, const SettingsFiles& files, const std::string& file,
              const std::string& out) {
  CloneImage image;
  if (!LoadImage(image, def, files, file)) return 2;
  const SettingsModel model = BuildSettingsModel(def);
  return WriteOutput(def,
                     ExportSettings(model, def, files.reserve_mode, image,
                                    SettingsHeader(def, files.definition_name)),
                     out);
}

int RunImport(const Definition& def, const SettingsFiles& files, const std::string& settings,
              const std::string& file) {
  std::string text;
  // The text is read before the image is loaded, so unreadable input is the only error reported
  // even if the clone file is bad too.
  if (!ReadInput(def, settings, text)) return 2;
  CloneImage image;
  if (!LoadImage(image, def, files, file, /*missing_is_new=*/true)) return 2;
  const SettingsModel model = BuildSettingsModel(def);
  std::vector<Refusal> notes;
  const std::vector<Refusal> refused =
      ImportSettings(model, def, files.reserve_mode, image, text, &notes);
  if (!refused.empty()) return ReportRefusals(settings, refused);
  // Notes are printed only once nothing was refused, and they leave the status to the save. They
  // come before it, so they appear even when saving then fails.
  for (const Refusal& r : notes) {
    std::fprintf(stderr, "%s\n", RefusalText(settings, r, "stored").c_str());
  }
  return Save(def, image, file);
}

int RunDiff(const Definition& def, const SettingsFiles& files, const std::string& a,
            const std::string& b) {
  CloneImage image_a;
  CloneImage image_b;
  // A failure on the first image skips the second, so one error line is printed. missing_is_new
  // stays false here: a missing file is an error, not a comparison with the defaults.
  if (!LoadImage(image_a, def, files, a) || !LoadImage(image_b, def, files, b)) return 2;
  const SettingsModel model = BuildSettingsModel(def);
  const Comparison c = CompareImages(model, def, files.reserve_mode, image_a, image_b);
  std::string out;
  for (const FieldDifference& d : c.fields) {
    out.append(d.key).append(": ").append(Cp437ToUtf8Escaped(d.a));
    out.append(" -> ").append(Cp437ToUtf8Escaped(d.b)).append("\n");
  }
  // These bytes count as a difference too: with equal fields and one such byte, the output is "1
  // byte differs that no field shows" and the status is 1.
  if (c.unshown_bytes > 0) {
    out += std::to_string(c.unshown_bytes) +
           (c.unshown_bytes == 1 ? " byte differs" : " bytes differ") + " that no field shows\n";
  }
  // A failed write gives 2 even when the images differ, so 1 means the whole list was written.
  if (WriteOutput(def, out) != 0) return 2;
  return out.empty() ? 0 : 1;
}

int RunExportCsv(const Definition& def, const SettingsFiles& files, const std::string& file,
                 const std::string& out) {
  CloneImage image;
  if (!LoadImage(image, def, files, file)) return 2;
  const SettingsModel model = BuildSettingsModel(def);
  std::vector<std::string> warnings;
  const std::string csv = ExportChannelCsv(model, def, files.reserve_mode, image, warnings);
  // Warnings go to stderr, which keeps them out of CSV sent to standard output, and do not change
  // the status.
  for (const std::string& w : warnings) std::fprintf(stderr, "%s\n", w.c_str());
  return WriteOutput(def, csv, out);
}

int RunImportCsv(const Definition& def, const SettingsFiles& files, const std::string& csv,
                 const std::string& file) {
  std::string text;
  if (!ReadInput(def, csv, text)) return 2;
  CloneImage image;
  if (!LoadImage(image, def, files, file, /*missing_is_new=*/true)) return 2;
  const SettingsModel model = BuildSettingsModel(def);
  std::vector<std::string> refused;
  std::vector<std::string> warnings;
  // The braced pair is filled by position: reserve mode first, then name truncation. On a refusal
  // only the refused lines are printed and the warnings are dropped.
  if (!ImportChannelCsv(model, def, {files.reserve_mode, files.truncate_names}, image, text, csv,
                        refused, &warnings)) {
    for (const std::string& line : refused) std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  }
  for (const std::string& line : warnings) std::fprintf(stderr, "%s\n", line.c_str());
  return Save(def, image, file);
}

}  // namespace lmr
