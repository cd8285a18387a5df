// The probe program's side of library_probe.h: loads the library and, when
// its static constructors fault, throw, end the process or do not return,
// writes one report of what happened and where, and ends with the code
// that says which. Nothing of it runs again after a report: the process
// ends, so the handlers may describe the frames themselves. Linked into
// zokprobe only: it defines the process's exit functions.
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/platform/dynamic_library.h"
#include "host/platform/fault_guard.h"
#include "host/platform/fault_location.h"
#include "host/platform/fault_signals.h"
#include "host/platform/library_probe.h"
#include "host/platform/throw_sites.h"

namespace platform {
namespace {

// Enough to read where it happened, as the host's own fault lines show.
constexpr size_t kFramesShown = 5;

std::string g_library;
int g_report_fd = STDOUT_FILENO;
int g_limit_ms = 0;
// While the library loads, a call of an exit function is the library's.
volatile sig_atomic_t g_loading = 0;

using ExitFunctionPointer = void (*)(int);

[[noreturn]] void CallSystemExit(const char* name, int status) {
  const auto system = reinterpret_cast<ExitFunctionPointer>(dlsym(RTLD_NEXT, name));
  if (system != nullptr) system(status);
  for (;;) syscall(SYS_exit_group, status);
}

[[noreturn]] void Report(int code, const std::string& text) {
  g_loading = 0;
  const std::string line = text + "\n";
  for (size_t written = 0; written < line.size();) {
    const ssize_t wrote = write(g_report_fd, line.data() + written, line.size() - written);
    if (wrote <= 0) break;
    written += static_cast<size_t>(wrote);
  }
  // At once: neither the library's static destructors nor its atexit
  // functions are to run.
  CallSystemExit("_exit", code);
}

std::string PlaceText(const TCodeLocation& location) {
  if (location.file.empty()) return location.function;
  return location.function + " at " + location.file + ":" + std::to_string(location.line);
}

// " in F() at file:line" and the callers above it in the library, as the
// host writes a fault's place; " at library+offset" for code outside it.
std::string WhereText(const std::vector<TCodeLocation>& locations, uintptr_t outside) {
  if (locations.empty()) return outside == 0 ? std::string() : " at " + CodeAddressText(outside);
  std::string text;
  for (size_t i = 0; i < locations.size();) {
    const std::string place = PlaceText(locations[i]);
    text += (i == 0 ? " in " : "\n  called from ") + place;
    // A recursion calls from one place over and over: one line says so.
    size_t same = 1;
    while (i + same < locations.size() && PlaceText(locations[i + same]) == place) ++same;
    if (same > 1) text += " (" + std::to_string(same) + " times)";
    i += same;
  }
  return text;
}

std::string InterruptedAt(const void* ucontext) {
  CaptureFaultFrames(ucontext);
  const std::vector<uintptr_t> frames = TakeCapturedFrames();
  const uintptr_t pc = frames.empty() ? ProgramCounter(ucontext) : frames.front();
  return WhereText(DescribeFrames(frames, g_library, kFramesShown), pc);
}

void OnFault(int signal_number, siginfo_t*, void* ucontext) {
  Report(kProbeFault, FaultName(signal_number) + InterruptedAt(ucontext));
}

std::string LimitText() {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", g_limit_ms / 1000.0);
  return seconds;
}

void OnTimeUp(int, siginfo_t*, void* ucontext) {
  Report(kProbeHang, "The static constructors did not return within " + LimitText() +
                         " s and were stopped" + InterruptedAt(ucontext));
}

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? demangled.get() : name;
}

// An exception no constructor caught ends in std::terminate.
void OnTerminate() {
  std::string text = "An exception escaped a static constructor";
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    Report(kProbeException, "std::terminate() was called in a static constructor");
  }
  text += ": " + Demangled(type->name());
  try {
    throw;
  } catch (const std::exception& error) {
    text += ": " + std::string(error.what());
  } catch (...) {
  }
  for (uintptr_t site : ThrowSitesOfCurrentException()) {
    if (const std::optional<TCodeLocation> location = DescribeCallSite(site, g_library)) {
      text += "\n  thrown in " + PlaceText(*location);
      break;
    }
  }
  Report(kProbeException, text);
}

// A call of an exit function while the library loads: the process would
// end as though it had loaded, so it is reported instead.
void StopIfLoading(const char* function, int status, const void* caller) {
  if (!g_loading) return;
  const auto return_address = reinterpret_cast<uintptr_t>(caller);
  const std::optional<TCodeLocation> location = DescribeCallSite(return_address, g_library);
  // Outside the library, the call instruction is named, not the one after.
  const std::string where =
      location ? " in " + PlaceText(*location) : " at " + CodeAddressText(return_address - 1);
  Report(kProbeExit, "A static constructor called " + std::string(function) + "(" +
                         std::to_string(status) + ")" + where);
}

void InstallHandlers() {
  // Big enough to describe the frames of a stack overflow on it.
  static char alternate_stack[1024 * 1024];
  HandleFaultSignalsOnStack(OnFault, alternate_stack, sizeof alternate_stack);
  struct sigaction action {};
  action.sa_sigaction = OnTimeUp;
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  std::set_terminate(OnTerminate);
}

void StartClock(int limit_ms) {
  g_limit_ms = limit_ms;
  if (limit_ms <= 0) return;
  itimerval timer{};
  timer.it_value.tv_sec = limit_ms / 1000;
  timer.it_value.tv_usec = (limit_ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void StopClock() {
  const itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
}

}  // namespace

int RunLibraryProbe(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stdout, "Usage: %s LIBRARY [TIME_LIMIT_MS]\n", argc > 0 ? argv[0] : "zokprobe");
    return kProbeUsage;
  }
  // The report goes to standard output alone; what the library prints
  // goes where the host's own output does.
  const int report_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (report_fd >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) g_report_fd = report_fd;
  g_library = argv[1];
  InstallHandlers();
  StartClock(argc == 3 ? std::atoi(argv[2]) : 0);

  g_loading = 1;
  Result<std::unique_ptr<DynamicLibrary>> opened = DynamicLibrary::Open(g_library);
  g_loading = 0;
  StopClock();
  if (!opened.Ok()) Report(kProbeNotLoadable, opened.Error().Text());
  // Neither the library's static destructors nor anything it left to
  // run at exit are part of the probe.
  CallSystemExit("_exit", kProbeLoaded);
}

}  // namespace platform

extern "C" {

void exit(int status) noexcept {
  platform::StopIfLoading("exit", status, __builtin_return_address(0));
  platform::CallSystemExit("exit", status);
}

void _exit(int status) noexcept {
  platform::StopIfLoading("_exit", status, __builtin_return_address(0));
  platform::CallSystemExit("_exit", status);
}

void _Exit(int status) noexcept {
  platform::StopIfLoading("_Exit", status, __builtin_return_address(0));
  platform::CallSystemExit("_Exit", status);
}

void quick_exit(int status) noexcept {
  platform::StopIfLoading("quick_exit", status, __builtin_return_address(0));
  platform::CallSystemExit("quick_exit", status);
}

}  // extern "C"
