#include <malloc.h>

#include "startup/startup.h"

int main(int argc, char** argv) {
  // Most runs are batch commands of a few milliseconds: memory freed on the
  // way out stays with the process, as shrinking the heap costs more than
  // the exit, which frees it anyway.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  return lmr::RunProgram(argc, argv);
}
