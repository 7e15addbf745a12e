// The image start-up loads: the named clone file, else the default image
// from the current directory, then from the program's data directory.
#pragma once

#include "files/clone_file.h"
#include "startup/program.h"

namespace lmr {

// The name of an image that came from no file of its own.
constexpr const char* kNoName = "NONAME.CLN";

// Loads the default image: settings.image_name, then (a relative name) the
// program's data file of that name. path, when given, is the name last tried.
int LoadDefaultImage(CloneImage& image, const Definition& def, const Settings& settings,
                     const StatusSink& announce, std::string* path = nullptr);

// Sets settings.current_file as the rules say and leaves the error the
// status line reports first in error_code.
void LoadStartImage(CloneImage& image, const Definition& def, Settings& settings, int& error_code,
                    const StatusSink& announce);

}  // namespace lmr
