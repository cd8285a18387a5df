#include "host/platform/watchdog.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/platform/fault_guard.h"
#include "host/platform/module_code.h"
#include "host/platform/quit_signal.h"

namespace platform {
namespace {

constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kPollNs = 50 * 1000000;
// What a frame in progress gets to finish after a quit signal.
constexpr int64_t kQuitGraceNs = 1 * kNsPerSecond;
// What a call begun after a quit signal (the session's save) gets when the
// limit is off.
constexpr int64_t kAfterQuitNs = 30 * kNsPerSecond;
constexpr int kDebuggerFactor = 10;
constexpr int64_t kDebuggerMinimumNs = 60 * kNsPerSecond;
// Interrupts that found host code running (a host function the module
// called, the allocator) before one jumps anyway: a jump out of host code
// may leave a lock of the host taken, so module code is waited for first,
// but a deadlock waits in the system's code for good.
constexpr int kInterruptsInHostCode = 20;

std::atomic<int64_t> g_limit_ns{0};
pthread_t g_main_thread;
int g_interrupt_signal = 0;

// The watched call, written by the main thread. since is 0 when none runs;
// the generation changes on every start and end, so an interrupt meant for
// a call that ended is ignored.
int g_nesting = 0;
std::atomic<int64_t> g_since_ns{0};
std::atomic<int> g_armed_depth{0};
std::atomic<bool> g_finish_on_quit{false};
std::atomic<unsigned> g_generation{0};

// The interrupt under way, written by the watchdog thread.
std::atomic<unsigned> g_interrupt_generation{0};
std::atomic<int> g_interrupt_code{0};
std::atomic<int> g_host_code_interrupts{0};

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNsPerSecond + now.tv_nsec;
}

void OnInterrupt(int, siginfo_t*, void* ucontext) {
  if (!IsMainThread()) return;
  const unsigned generation = g_generation.load();
  if (g_since_ns.load() == 0 || g_interrupt_generation.load() != generation) return;
  const auto pc = reinterpret_cast<const void*>(ProgramCounter(ucontext));
  if (!InModuleCode(pc) && g_host_code_interrupts.fetch_add(1) + 1 < kInterruptsInHostCode) {
    return;
  }
  StopGuardedCall(g_interrupt_code.load(), g_armed_depth.load(), ucontext);
}

// When the call that started at since must be stopped, and with which
// code; 0 when never.
int64_t Deadline(int64_t since, int64_t quit_at, bool finish, bool debugger, int& code) {
  int64_t limit = g_limit_ns.load();
  if (limit > 0 && debugger) limit = std::max(limit * kDebuggerFactor, kDebuggerMinimumNs);
  int64_t deadline = limit > 0 ? since + limit : 0;
  code = kStopHungCall;
  if (quit_at == 0) return deadline;
  const int64_t quit_deadline = since < quit_at && !finish
                                    ? quit_at + kQuitGraceNs
                                    : since + (limit > 0 ? limit : kAfterQuitNs);
  if (deadline == 0 || quit_deadline < deadline) {
    deadline = quit_deadline;
    code = kStopForQuit;
  }
  return deadline;
}

void* WatchdogThread(void*) {
  int64_t quit_at = 0;
  for (;;) {
    const timespec pause{0, kPollNs};
    nanosleep(&pause, nullptr);
    const int64_t now = NowNs();
    if (quit_at == 0 && QuitRequested()) quit_at = now;
    const unsigned generation = g_generation.load();
    const int64_t since = g_since_ns.load();
    const bool finish = g_finish_on_quit.load();
    if (since == 0 || g_generation.load() != generation) continue;
    int code = 0;
    int64_t deadline = Deadline(since, quit_at, finish, false, code);
    if (deadline == 0 || now < deadline) continue;
    // Only now, since it reads a file: a debugger may have come since.
    if (code == kStopHungCall && DebuggerAttached()) {
      deadline = Deadline(since, quit_at, finish, true, code);
      if (deadline == 0 || now < deadline) continue;
    }
    if (g_interrupt_generation.load() != generation) {
      g_host_code_interrupts = 0;
      g_interrupt_code = code;
      g_interrupt_generation = generation;
    }
    // Again at every poll until the call is gone: the first interrupts may
    // find host code running.
    pthread_kill(g_main_thread, g_interrupt_signal);
  }
  return nullptr;
}

}  // namespace

void StartWatchdog(int limit_seconds) {
  g_limit_ns = std::max(limit_seconds, 0) * kNsPerSecond;
  static std::once_flag started;
  std::call_once(started, [] {
    NoteMainThread();
    g_main_thread = pthread_self();
    g_interrupt_signal = SIGRTMIN + 5;
    struct sigaction action {};
    action.sa_sigaction = OnInterrupt;
    // Host code interrupted in a system call carries on with it.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(g_interrupt_signal, &action, nullptr);

    // The watchdog takes no signal of its own: quit signals go to the
    // threads that act on them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (pthread_create(&thread, &attributes, WatchdogThread, nullptr) == 0) {
      pthread_setname_np(thread, "zok watchdog");
    }
    pthread_attr_destroy(&attributes);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  });
}

int WatchdogLimitSeconds() {
  return static_cast<int>(g_limit_ns.load() / kNsPerSecond);
}

WatchedCall::WatchedCall(OnQuit on_quit) : on_main_thread_(IsMainThread()) {
  if (!on_main_thread_ || g_nesting++ > 0) return;
  outermost_ = true;
  g_armed_depth = GuardDepth();
  g_finish_on_quit = on_quit == OnQuit::Finish;
  g_since_ns = NowNs();
  ++g_generation;
}

WatchedCall::~WatchedCall() {
  if (!on_main_thread_) return;
  --g_nesting;
  if (!outermost_) return;
  g_since_ns = 0;
  ++g_generation;
}

void StopWatchedCall(int code, const void* ucontext) {
  if (!IsMainThread() || g_since_ns.load() == 0) return;
  StopGuardedCall(code, g_armed_depth.load(), ucontext);
}

}  // namespace platform
