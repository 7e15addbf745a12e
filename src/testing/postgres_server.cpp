/*
 * Runs a private PostgreSQL server in a temporary directory, reached by a Unix socket there. The
 * constructor creates the data directory, forks a guard process and only then starts the server.
 * Run carries out each PostgreSQL program under the right user and collects its output in run.log.
 * The guard waits on a pipe that this process holds open, so the server goes down with the process
 * whether the destructor runs or the test crashes.
 */
#include "testing/postgres_server.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lmr {

namespace {

constexpr const char* kServerUser = "postgres";  // the Debian package's

// The newest installed version's programs.
std::string FindBinDir() {
  std::filesystem::path best;
  std::error_code ec;
  // With ec given, a missing directory yields an empty loop, and the error below reports it.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    std::filesystem::path bin = entry.path() / "bin";
    if (!std::filesystem::exists(bin / "initdb")) continue;
    std::string name = entry.path().filename().string();
    // Compared as numbers, since as text "9" would rank above "16". For ".../16/bin" the parent's
    // last part is "16".
    if (best.empty() || std::stoi(name) > std::stoi(best.parent_path().filename().string()))
      best = bin;
  }
  if (best.empty()) throw std::runtime_error("no PostgreSQL server under /usr/lib/postgresql");
  return best.string();
}

struct ServerUser {
  bool change = false;  // the test runs as root: the server may not
  uid_t uid = 0;
  gid_t gid = 0;
};

ServerUser LookUpServerUser() {
  ServerUser user;
  // An ordinary user runs the server as itself, so nothing is changed.
  if (geteuid() != 0) return user;
  const passwd* pw = getpwnam(kServerUser);
  if (pw == nullptr) throw std::runtime_error("running as root, and there is no postgres user");
  user.change = true;
  user.uid = pw->pw_uid;
  user.gid = pw->pw_gid;
  return user;
}

// In a forked child: takes the server's user and leaves the parent's files
// behind, so the server holds none of the test's pipes open.
void BecomeServerUser(const ServerUser& user, int keep_fd) {
  // Moved to descriptor 0 first, because the next line closes everything from 3 up.
  if (keep_fd >= 0 && dup2(keep_fd, 0) < 0) _exit(127);
  close_range(3, ~0U, 0);
  // Groups and group id must go while the process is still root; after setuid it would no longer
  // have the right to change them.
  if (user.change &&
      (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) {
    _exit(127);
  }
}

// The pointers lead into args, which must stay alive and unchanged while the result is used. The
// null at the end is what execv requires.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// "/tmp" becomes "%2Ftmp": the byte 2F is split into its high and low four bits. Reading the text
// as unsigned char keeps bytes above 127 valid for isalnum and as an index.
std::string PercentEncoded(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    if (std::isalnum(ch) || ch == '_' || ch == '-' || ch == '.') {
      out += static_cast<char>(ch);
    } else {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[ch >> 4];
      out += hex[ch & 15];
    }
  }
  return out;
}

}  // namespace

PostgresServer::PostgresServer() : bin_dir_(FindBinDir()) {
  ServerUser user = LookUpServerUser();
  // Has to come before initdb, which runs as the other user and must be able to write here.
  if (user.change && chown(dir_.path.c_str(), user.uid, user.gid) != 0)
    throw std::runtime_error("cannot hand " + dir_.path + " to the postgres user");
  if (Run({Bin("initdb"), "--pgdata=" + dir_.path + "/data", "--username=" + std::string(kUser),
           "--auth=trust", "--no-sync", "--encoding=UTF8", "--locale=C"}) != 0) {
    throw std::runtime_error("initdb failed: see " + dir_.path + "/run.log");
  }
  // The guard waits for the end of a pipe only this process holds, then
  // stops the server and removes its files: a test that crashes leaves no
  // server behind.
  int pipe_fds[2];
  // Close-on-exec keeps programs started later from inheriting the write end, which would leave
  // the guard waiting after the test is gone.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The shell receives the program as $0 and the directory as $1, so neither path is pasted into
  // the script text.
  std::vector<std::string> stop = {
      "/bin/sh", "-c", "\"$0\" stop --silent --mode=immediate --pgdata=\"$1/data\"; rm -rf \"$1\"",
      Bin("pg_ctl"), dir_.path};
  std::vector<char*> stop_argv = Argv(stop);
  guard_pid_ = fork();
  if (guard_pid_ == 0) {
    // This also closes the guard's own copy of the write end; with that open, the read below would
    // never end.
    BecomeServerUser(user, pipe_fds[0]);
    char byte;
    // Nothing is ever written to the pipe: the read returns 0 once the last write end is closed.
    while (read(0, &byte, 1) < 0 && errno == EINTR) {
    }
    execv(stop_argv[0], stop_argv.data());
    _exit(127);
  }
  close(pipe_fds[0]);
  guard_fd_ = pipe_fds[1];
  // Started after the guard exists, so the server is never running unwatched.
  Start();
}

PostgresServer::~PostgresServer() {
  // Closing must precede the wait, or each side would wait for the other. After the wait the
  // server has been dealt with before the members are destroyed.
  if (guard_fd_ >= 0) close(guard_fd_);  // the guard stops the server
  if (guard_pid_ > 0) {
    while (waitpid(guard_pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string PostgresServer::Bin(const char* program) const {
  return bin_dir_ + "/" + program;
}

// Returns the program's exit status, or -1 when it could not be started or did not exit normally.
// A status of 127 comes from the child when its setup or the exec failed.
int PostgresServer::Run(const std::vector<std::string>& args) const {
  ServerUser user = LookUpServerUser();
  std::vector<std::string> copy = args;
  std::vector<char*> argv = Argv(copy);
  std::string log = dir_.path + "/run.log";
  int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd < 0) return -1;
  if (user.change && fchown(log_fd, user.uid, user.gid) != 0) {
    close(log_fd);
    return -1;
  }
  int pid = fork();
  if (pid == 0) {
    if (dup2(log_fd, 1) < 0 || dup2(log_fd, 2) < 0 || chdir(dir_.path.c_str()) != 0) _exit(127);
    int null_fd = open("/dev/null", O_RDONLY);
    // Comes after the redirections and chdir, as it closes the log's descriptor and gives up
    // root's rights.
    BecomeServerUser(user, null_fd);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(log_fd);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PostgresServer::Start() {
  // No TCP port, the socket in the test's directory; a crash loses nothing a
  // test needs, so the server does not wait for the disk.
  std::string options = "-c listen_addresses='' -c unix_socket_directories='" + dir_.path +
                        "' -c fsync=off -c full_page_writes=off -c shared_buffers=16MB";
  // With --wait the call returns only when the server is up or has failed, so callers may connect
  // at once. On failure the server's own log goes into the exception.
  if (Run({Bin("pg_ctl"), "start", "--wait", "--silent", "--pgdata=" + dir_.path + "/data",
           "--log=" + dir_.path + "/server.log", "--options=" + options}) != 0) {
    std::ifstream in(dir_.path + "/server.log");
    std::stringstream text;
    text << in.rdbuf();
    throw std::runtime_error("the PostgreSQL server did not start:\n" + text.str());
  }
  running_ = true;
}

// Ends the server but not the guard, and keeps the data directory, so Start can bring it up again.
// A second call does nothing.
void PostgresServer::Stop() {
  if (!running_) return;
  Run({Bin("pg_ctl"), "stop", "--wait", "--silent", "--mode=immediate",
       "--pgdata=" + dir_.path + "/data"});
  running_ = false;
}

std::string PostgresServer::CreateDatabase(const std::string& name) const {
  if (Run({Bin("createdb"), "--host=" + dir_.path, "--username=" + std::string(kUser), name}) != 0)
    throw std::runtime_error("createdb " + name + " failed: see " + dir_.path + "/run.log");
  return ConnectionString(name);
}

std::string PostgresServer::ConnectionString(const std::string& name) const {
  // A host that begins with "/" is taken as the directory of a Unix socket.
  return "host=" + dir_.path + " user=" + kUser + " dbname=" + name;
}

std::string PostgresServer::Url(const std::string& name) const {
  // The host part of the URL stays empty and the socket directory goes into a parameter: "/tmp/x"
  // appears as "host=%2Ftmp%2Fx".
  return "postgresql://" + std::string(kUser) + "@/" + name + "?host=" + PercentEncoded(dir_.path);
}

}  // namespace lmr
