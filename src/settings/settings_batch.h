// The settings commands without the screen: --export, --import, --diff,
// --export-csv and --import-csv. Each returns the exit status: 0 success;
// 1 refused lines (import) or differing files (diff); 2 an error (a file
// that cannot be read or written, a clone file of another model), reported
// in one line on stderr.
#pragma once

#include <functional>
#include <string>

#include "definition/definition.h"
#include "image/clone_image.h"

namespace lmr {

struct SettingsFiles {
  std::string definition_name;  // named in the export's header line
  bool reserve_mode = false;
  // Loads the default image as start-up finds it, cleaned up as every loaded
  // image is; path is the name last tried. Returns the error number.
  std::function<int(CloneImage& image, std::string& path)> load_default_image;
  bool truncate_names = false;  // --import-csv cuts names too long for the field
};

// def is the definition as read, before ApplyAdjustments. An empty file
// names the default image; the output goes to standard output, or is saved
// atomically as out.
int RunExport(const Definition& def, const SettingsFiles& files, const std::string& file,
              const std::string& out = "");
int RunExportCsv(const Definition& def, const SettingsFiles& files, const std::string& file,
                 const std::string& out = "");
// Applies settings ("-": standard input) to file (the default image when it
// does not exist yet) and saves it atomically, or saves nothing.
int RunImport(const Definition& def, const SettingsFiles& files, const std::string& settings,
              const std::string& file);
int RunImportCsv(const Definition& def, const SettingsFiles& files, const std::string& csv,
                 const std::string& file);
int RunDiff(const Definition& def, const SettingsFiles& files, const std::string& a,
            const std::string& b);

}  // namespace lmr
