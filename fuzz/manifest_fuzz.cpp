// The fleet manifest: every fault is one line naming the manifest, units
// are unique and named, and a refused manifest touches no radio and leaves
// no ledger behind.
#include <filesystem>
#include <set>

#include "fleet/fleet_command.h"
#include "fleet/ledger.h"
#include "fleet/manifest.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lmr;
  const std::string& path = fuzz::ScratchFile(fuzz::Text(data, size));
  Manifest manifest;
  std::vector<std::string> errors;
  int result = ReadManifest(path, manifest, errors, [](const std::string& key) {
    return key.find("bad") != std::string::npos ? std::string("unknown key") : std::string();
  });
  FUZZ_PROMISE((result == 0) == errors.empty(), "the result says whether there are faults");
  std::set<std::string> names;
  for (const ManifestUnit& unit : manifest.units) {
    FUZZ_PROMISE(!unit.name.empty(), "every unit has a name");
    FUZZ_PROMISE(names.insert(unit.name).second, "no unit is named twice");
  }
  std::set<std::string> seen;
  for (const std::string& error : errors) {
    FUZZ_PROMISE(error.rfind(path + ":", 0) == 0, "a fault names the manifest");
    FUZZ_PROMISE(seen.insert(error).second, "each fault is said once");
  }
  if (errors.empty()) return 0;
  // A refused manifest stops the job before any port, ledger or backup.
  const std::string ledger = DefaultLedgerPath(path);
  std::filesystem::remove(ledger);
  FleetRequest request;
  request.manifest = path;
  request.template_file = LMR_SOURCE_DIR "/examples/fleet-dispatch.cln";
  request.ports = {"/dev/lmr-no-such-port"};
  request.write.backup = false;
  FUZZ_PROMISE(RunFleetCommand(fuzz::BundledDefinitionAsRead(), request) == 2,
               "a refused manifest ends with status 2");
  FUZZ_PROMISE(!std::filesystem::exists(ledger), "a refused manifest makes no ledger");
  return 0;
}
