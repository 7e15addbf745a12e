// The image start-up loads: the named clone file, else the default image
// from the current directory, then from the program's data directory.
#pragma once

#include "files/clone_file.h"
#include "startup/program.h"

namespace lmr {

// Sets settings.current_file as the rules say and leaves the error the
// status line reports first in error_code.
void LoadStartImage(CloneImage& image, const Definition& def, Settings& settings, int& error_code,
                    const StatusSink& announce);

}  // namespace lmr
