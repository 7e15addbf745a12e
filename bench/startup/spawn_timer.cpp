// Times whole processes in pairs, a reference and a command: each command
// line runs RUNS times, all taking turns so that the machine's load falls on
// all alike, with standard output on /dev/null. Prints each command's median
// wall time against its reference's, as the time beyond it and as a ratio
// (the reference's own time swings from run to run on a virtual machine);
// exits 1 when a ratio is over its limit. LIMIT is one ratio for every pair,
// or one per pair, comma-separated; 0 sets none (the pair is shown only).
//   spawn_timer RUNS LIMIT 'NAME|PROGRAM ARG...' 'NAME|PROGRAM ARG...' ...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Command {
  std::string name;
  std::vector<std::string> args;
  std::vector<double> times;
};

double RunOnce(const Command& c) {
  std::vector<char*> argv;
  for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "%s: exit status %d\n", c.name.c_str(), status);
    std::exit(2);
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s RUNS LIMIT 'NAME|REFERENCE...' 'NAME|COMMAND...' ...\n",
                 argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<double> limits;
  std::istringstream limit_list(argv[2]);
  for (std::string l; std::getline(limit_list, l, ',');) limits.push_back(std::atof(l.c_str()));
  std::vector<Command> commands;
  for (int i = 3; i < argc; ++i) {
    std::string spec = argv[i];
    size_t bar = spec.find('|');
    Command c{spec.substr(0, bar), {}, {}};
    std::istringstream words(spec.substr(bar + 1));
    for (std::string w; words >> w;) c.args.push_back(w);
    commands.push_back(c);
  }
  if (limits.size() != 1 && limits.size() != commands.size() / 2) {
    std::fprintf(stderr, "%s: %zu limits for %zu pairs\n", argv[0], limits.size(),
                 commands.size() / 2);
    return 2;
  }
  for (Command& c : commands) RunOnce(c);  // warm the page cache
  for (int r = 0; r < runs; ++r) {
    for (Command& c : commands) c.times.push_back(RunOnce(c));
  }
  std::vector<double> medians;
  for (Command& c : commands) {
    std::sort(c.times.begin(), c.times.end());
    medians.push_back(c.times[c.times.size() / 2]);
  }
  std::printf("%-24s %10s %10s %8s %7s  (median of %d runs)\n", "command", "us", "floor us",
              "gap us", "ratio", runs);
  int over = 0;
  for (size_t i = 0; i + 1 < commands.size(); i += 2) {
    const double ratio = medians[i + 1] / medians[i];
    const double limit = limits.size() == 1 ? limits[0] : limits[i / 2];
    const bool is_over = limit > 0 && ratio > limit;
    over += is_over;
    std::printf("%-24s %10.0f %10.0f %8.0f %7.2f%s\n", commands[i + 1].name.c_str(), medians[i + 1],
                medians[i], medians[i + 1] - medians[i], ratio,
                is_over     ? "  over the limit"
                : limit > 0 ? ""
                            : "  (no limit)");
  }
  return over > 0 ? 1 : 0;
}
