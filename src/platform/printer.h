// The printer: lines collect into a job that a form feed sends to the
// spooler (lp, run directly) or appends to a file.
#pragma once

#include <string>
#include <string_view>

namespace lmr {

struct Printer {
  std::string print_to;  // file to append to; empty: the spooler
  std::string job;       // UTF-8 text of the job being collected
};

// Sends text; no line end follows when its length equals width. A text that
// is a form feed ends the job and sends it. Returns an error number.
int PrintLine(Printer& printer, std::string_view text, int width);

}  // namespace lmr
