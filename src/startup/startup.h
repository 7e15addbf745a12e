// Program start: command line, data files, the definition, the first image
// and the first screen; then the main loop or a batch command.
#pragma once

namespace lmr {

struct CommandLine;
struct Definition;
struct Settings;

// Runs --fleet (def as read) and --fleet-status (def null).
using FleetRunner = int (*)(const CommandLine& cl, const Settings& s, const Definition* def);

// The name of the program that runs the fleet commands. It links the
// fleet's stores, which the front program leaves out to start fast; the
// front executes it, found by FindHelperProgram, with the front's own path
// as argv[0] (the definition and data files are the front's).
inline constexpr const char* kFleetProgram = "lmrconfig-fleet";

// Returns the process exit status. The front program passes no fleet runner.
int RunProgram(int argc, char** argv, FleetRunner fleet = nullptr);

}  // namespace lmr
