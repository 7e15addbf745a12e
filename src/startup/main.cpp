/*
 * Passes the arguments to RunProgram and returns its exit status.
 */
#include "startup/startup.h"

int main(int argc, char** argv) {
  return lmr::RunProgram(argc, argv);
}
