#include "startup/sheet_batch.h"

#include <cerrno>
#include <cstdio>

#include "files/clone_file.h"
#include "image/conversions.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "sheet/print.h"

namespace lmr {
namespace {

constexpr const char* kNoName = "NONAME.CLN";

// Loads the named file, or the default image as start-up finds it: in the
// current directory, then among the program's data files. path is the name
// last tried.
int LoadImage(CloneImage& image, const Definition& def, const Settings& settings,
              const std::string& file, std::string& path) {
  auto load = [&](const std::string& name) {
    path = name;
    return LoadCloneFile(image, name, def.model_code, def.model_version, def.radio_type);
  };
  if (!file.empty()) return load(file);
  int r = load(settings.image_name);
  if (r != 0 && !settings.image_name.empty() && settings.image_name[0] != '/') {
    r = load(FindDataFile(settings.program_dir, settings.image_name));
  }
  return r;
}

std::string ErrorLine(const Definition& def, const std::string& path, int code) {
  std::string message =
      code >= 1 && code <= kMessageCount ? Cp437ToUtf8(Trim(def.messages[code])) : "";
  if (message.empty()) message = "error " + std::to_string(code);
  return path + ": " + message;
}

}  // namespace

int RunSheetBatch(Definition& def, const Settings& settings, const std::string& file) {
  CloneImage image;
  SetImageStart(image, 0);
  std::string path;
  if (int r = LoadImage(image, def, settings, file, path); r != 0) {
    std::fprintf(stderr, "%s\n", ErrorLine(def, path, r).c_str());
    return 1;
  }
  NormalizeImage(image, def.model_code);

  // No terminal: the status line and the pages are drawn into screen memory
  // only, and MenuPath "99" names no screen underneath, so every page is built.
  Ui ui;
  ui.status_title = def.status_title;
  ui.messages = &def.messages;
  ui.reserve_mode = settings.reserve_mode;
  ui.menu_path = "99";
  PageLines page;
  Printer printer;
  const std::string current_file = file.empty() ? kNoName : file;
  std::string out;
  PrintContext ctx{ui, def, image, page, printer, current_file, [&out](std::string_view text, int) {
                     out += Cp437ToUtf8(text);
                     out += '\n';
                     return 0;
                   }};
  PrintAllSheets(ctx);
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    if (errno != EPIPE) std::perror("lmrconfig: standard output");
    return 1;
  }
  return 0;
}

}  // namespace lmr
