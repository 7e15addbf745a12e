/*
 * Renders the settings sheets of one clone image as text, with no terminal. The image is loaded
 * and normalised, then the print routine runs on a Ui that has no console, and its lines gather in
 * one string. That string goes to the output file or standard output only once it is complete, so
 * a failed load leaves both untouched. Failures end as one line on standard error and status 1.
 */
#include "startup/sheet_batch.h"

#include <cerrno>
#include <cstdio>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "printing/print.h"
#include "startup/image_loading.h"

namespace lmr {
namespace {

// Loads the named file, or the default image as start-up finds it. path is
// the name last tried.
int LoadImage(CloneImage& image, const Definition& def, const Settings& settings,
              const std::string& file, std::string& path) {
  if (file.empty()) return LoadDefaultImage(image, def, settings, {}, &path);
  path = file;
  return LoadCloneFile(image, file, def.model_code, def.model_version, def.radio_type);
}

// "PATH: MESSAGE (WORDS; ADVICE)": the definition's message, then the words.
std::string ErrorLine(const Definition& def, const std::string& path, int code) {
  const int number = MessageNumber(code);
  // A number outside 1 to kMessageCount must not index the messages; such a code, like one whose
  // message trims to nothing, gets the words alone.
  std::string message =
      number >= 1 && number <= kMessageCount ? Cp437ToUtf8(Trim(def.messages[number])) : "";
  if (message.empty()) return path + ": " + ErrorSentence(code);
  return path + ": " + message + " (" + ErrorSentence(code) + ")";
}

}  // namespace

int RunSheetBatch(const Definition& def, const Settings& settings, const std::string& file,
                  const std::string& out_file) {
  CloneImage image;
  SetImageStart(image, 0);
  std::string path;
  if (int r = LoadImage(image, def, settings, file, path); r != 0) {
    std::fprintf(stderr, "%s\n", ErrorLine(def, path, r).c_str());
    return 1;
  }
  NormalizeImage(image, def.model_code);

  // No terminal: the status line goes into screen memory only.
  Ui ui;
  ui.status_title = def.status_title;
  ui.messages = &def.messages;
  ui.reserve_mode = settings.reserve_mode;
  Printer printer;
  const std::string current_file = file.empty() ? kNoName : file;
  std::string out;
  // The sink adds the line ends itself and converts from code page 437, so out is UTF-8
  // throughout.
  PrintContext ctx{ui, def, image, printer, current_file, [&out](std::string_view text, int) {
                     out += Cp437ToUtf8(text);
                     out += '\n';
                     return 0;
                   }};
  PrintAllSheets(ctx);
  if (!out_file.empty()) {
    const int r = WriteFileAtomically(out_file, out);
    if (r != 0) std::fprintf(stderr, "%s\n", ErrorLine(def, out_file, r).c_str());
    return r == 0 ? 0 : 1;
  }
  // fwrite may only fill the buffer, so the flush is what brings out a late error such as a full
  // disk.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    // A reader that closed the pipe early, as head does, gets no message, but the status is still
    // 1.
    if (errno != EPIPE) std::perror("lmrconfig: standard output");
    return 1;
  }
  return 0;
}

}  // namespace lmr
