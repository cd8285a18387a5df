#include "host/platform/library_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/platform/clock.h"
#include "host/platform/fault_guard.h"
#include "host/platform/status.h"

extern char** environ;

namespace platform {
namespace {

// Time for the probe to write its report after its own limit stopped the
// constructors, before it is killed.
constexpr int kReportGraceMs = 1000;
// Without a process descriptor to wait on, how often the child is looked at.
constexpr int kExitPollMs = 10;
// A report is a few lines; more is noise from a broken probe.
constexpr size_t kMaxReport = 64 * 1024;

std::string SecondsText(int ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
  return text;
}

std::string TrimmedReport(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

class SpawnSetup {
 public:
  SpawnSetup(int report_fd) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    posix_spawn_file_actions_adddup2(&actions_, report_fd, STDOUT_FILENO);
    // Nothing of the host's open files (the instance lock above all) is
    // the probe's to keep.
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    // The host's handlers and blocked signals are not the probe's either.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Reads what is there without waiting; false once the writers are gone.
bool ReadAvailable(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (into.size() < kMaxReport) into.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
}

int RemainingMs(int64_t deadline_ns) {
  const int64_t left = deadline_ns - MonotonicNs();
  return left <= 0 ? 0 : static_cast<int>((left + 999999) / 1000000);
}

struct Ending {
  bool exited = false;  // reaped; status holds how it ended
  // Not the host's to wait for (SIGCHLD ignored): how it ended is unknown.
  bool lost = false;
  int wait_error = 0;
  int status = 0;
};

// Collects the report until the child ends or the deadline passes. The
// child's end, not the pipe's: a process the constructors started may hold
// the pipe open for good.
Ending Collect(pid_t child, int report_fd, int64_t deadline_ns, std::string& report) {
  Ending ending;
  // By the system call: the C library's header declares it without C linkage.
  const Descriptor process(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  bool reading = true;
  for (;;) {
    const pid_t waited = waitpid(child, &ending.status, WNOHANG);
    if (waited == child) {
      ending.exited = true;
      if (reading) ReadAvailable(report_fd, report);
      return ending;
    }
    if (waited < 0 && errno != EINTR) {
      ending.lost = true;
      ending.wait_error = errno;
      return ending;
    }
    const int remaining = RemainingMs(deadline_ns);
    if (remaining == 0) return ending;
    pollfd watched[2] = {{report_fd, POLLIN, 0}, {process.Get(), POLLIN, 0}};
    const nfds_t first = reading ? 0 : 1;
    const nfds_t count = (process.Get() >= 0 ? 2 : 1) - first;
    const int wait_ms = process.Get() >= 0 ? remaining : std::min(remaining, kExitPollMs);
    if (count == 0) {
      poll(nullptr, 0, wait_ms);
      continue;
    }
    if (poll(watched + first, count, wait_ms) < 0 && errno != EINTR) {
      poll(nullptr, 0, kExitPollMs);  // keep the loop from spinning
      continue;
    }
    if (reading && (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      reading = ReadAvailable(report_fd, report);
    }
  }
}

std::string EndingText(int status) {
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    const char* name = FaultName(signal_number);
    if (std::strcmp(name, "Fault") != 0) return name;
    const char* described = strsignal(signal_number);
    return "Signal " + std::to_string(signal_number) +
           (described != nullptr ? std::string(" (") + described + ")" : std::string());
  }
  return "The probe process ended with status " + std::to_string(WEXITSTATUS(status));
}

ProbeResult Judged(int status, std::string report) {
  using Outcome = ProbeResult::Outcome;
  report = TrimmedReport(std::move(report));
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case kProbeLoaded:
        return {Outcome::Loaded, std::move(report)};
      case kProbeNotLoadable:
        return {Outcome::NotLoadable, std::move(report)};
      case kProbeUsage:
        return {Outcome::NotRun, "The probe did not take its arguments: " + report};
      default:
        break;
    }
  }
  // A probe that died without a word was still killed by what it loaded.
  if (report.empty()) report = EndingText(status);
  return {Outcome::Failed, std::move(report)};
}

}  // namespace

ProbeResult ProbeLibrary(const std::string& probe_path, const std::string& library_path,
                         int timeout_ms) {
  using Outcome = ProbeResult::Outcome;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    return {Outcome::NotRun, "pipe: " + Status::FromCode(errno).Text()};
  }
  Descriptor read_end(ends[0]);
  Descriptor write_end(ends[1]);
  fcntl(read_end.Get(), F_SETFL, O_NONBLOCK);

  const std::string limit = std::to_string(timeout_ms);
  std::vector<char*> arguments = {const_cast<char*>(probe_path.c_str()),
                                  const_cast<char*>(library_path.c_str()),
                                  const_cast<char*>(limit.c_str()), nullptr};
  pid_t child = 0;
  int spawned = 0;
  {
    const SpawnSetup setup(write_end.Get());
    spawned = posix_spawn(&child, probe_path.c_str(), setup.Actions(), setup.Attributes(),
                          arguments.data(), environ);
  }
  write_end.Close();
  if (spawned != 0) {
    return {Outcome::NotRun, "\"" + probe_path + "\": " + Status::FromCode(spawned).Text()};
  }

  std::string report;
  const int64_t deadline_ns = MonotonicNs() + int64_t{timeout_ms + kReportGraceMs} * 1000000;
  const Ending ending = Collect(child, read_end.Get(), deadline_ns, report);
  if (ending.exited) return Judged(ending.status, std::move(report));
  if (ending.lost)
    return {Outcome::NotRun, "waitpid: " + Status::FromCode(ending.wait_error).Text()};

  // The probe's own limit did not stop the constructors (they block the
  // signal, or hang in its handler): the probe goes, with them.
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ReadAvailable(read_end.Get(), report);
  report = TrimmedReport(std::move(report));
  const std::string hang = "The static constructors did not return within " +
                           SecondsText(timeout_ms) + " and were stopped";
  return {Outcome::Failed, report.empty() ? hang : hang + "\n" + report};
}

}  // namespace platform
