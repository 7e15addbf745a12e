/*
 * Chooses the image the program starts with, and the file name and error that go with it.
 * LoadStartImage tries the named file and turns to LoadDefaultImage unless that load returned 0.
 * LoadDefaultImage tries the name as given, then the data files, and hands back the result of its
 * last attempt.
 */
#include "startup/image_loading.h"

#include "platform/errors.h"
#include "platform/files.h"

namespace lmr {
int LoadDefaultImage(CloneImage& image, const Definition& def, const Settings& settings,
                     const StatusSink& announce, std::string* path) {
  if (path != nullptr) *path = settings.image_name;
  int r = LoadCloneFile(image, settings.image_name, def.model_code, def.model_version,
                        def.radio_type, announce);
  // Only a name that is not there is looked for among the data files.
  if (r == kErrFileNotFound && !settings.image_name.empty() && settings.image_name[0] != '/') {
    File file;
    std::string found;
    r = OpenDataFile(settings.program_dir, settings.image_name, kCloneFileCap, file, found);
    if (path != nullptr) *path = found;
    if (r == kErrNone) {
      r = LoadOpenCloneFile(image, file, def.model_code, def.model_version, def.radio_type,
                            announce);
    }
  }
  return r;
}

void LoadStartImage(CloneImage& image, const Definition& def, Settings& settings, int& error_code,
                    const StatusSink& announce) {
  if (settings.current_file.empty()) {
    settings.current_file = kNoName;
    error_code = LoadDefaultImage(image, def, settings, announce);
    return;
  }
  int r = LoadCloneFile(image, settings.current_file, def.model_code, def.model_version,
                        def.radio_type, announce);
  error_code = r;
  if (r == 0) return;
  if (r == kErrFileNotFound) {
    error_code = 0;  // a new file: its name is kept for a later save
  } else {
    // Any other failure drops the name, so a later save does not propose that file.
    settings.current_file = kNoName;
  }
  // A failing default outranks the named file's error: after an invalid file and no default
  // anywhere, kErrFileNotFound is reported.
  const int named_error = error_code;
  int r2 = LoadDefaultImage(image, def, settings, announce);
  error_code = r2 == 0 ? named_error : r2;
}

}  // namespace lmr
