#include "host/platform/fault_guard.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "host/platform/fault_location.h"
#include "host/platform/fault_signals.h"
#include "host/platform/module_code.h"

namespace platform {
namespace {

constexpr int kMaxDepth = 64;

// One jump target per running guarded call of this thread, innermost last:
// a fault must land in its own thread's guard, never in another's.
thread_local sigjmp_buf t_targets[kMaxDepth];
thread_local volatile sig_atomic_t t_depth = 0;
void (*g_on_unguarded_fault)() = nullptr;
std::atomic<bool> g_installed{false};
std::atomic<pid_t> g_main_tid{0};

// Parked threads wait here for the main thread. A slot is free (0), being
// written (1) or ready (2); more threads than slots are parked unrecorded,
// the first ones already put the module out of service.
constexpr int kStopSlots = 8;
constexpr size_t kStopFrames = 32;
struct StopSlot {
  std::atomic<int> state{0};
  pid_t tid = 0;
  int signal_number = 0;
  int exit_code = 0;
  uintptr_t frames[kStopFrames] = {};
  size_t frame_count = 0;
};
StopSlot g_stop_slots[kStopSlots];

const char* const kExitFunctionNames[] = {"exit", "_exit", "_Exit", "quick_exit"};

void OnFault(int signal_number, siginfo_t*, void* ucontext) {
  StopGuardedCall(signal_number, 0, ucontext);
  // Module code on a thread of its own: nothing to return to, but nothing
  // of the host is lost by stopping that thread. The module's code may be
  // anywhere on the stack: a bad pointer it passes faults in the C library.
  if (!IsMainThread()) {
    CaptureFaultFrames(ucontext);
    uintptr_t frames[kStopFrames];
    size_t count = CopyCapturedFrames(frames, kStopFrames);
    if (count == 0) {
      frames[0] = ProgramCounter(ucontext);
      count = 1;
    }
    for (size_t i = 0; i < count; ++i) {
      if (InModuleCode(reinterpret_cast<const void*>(frames[i]))) {
        ParkModuleThread(signal_number, 0, frames, count);
      }
    }
  }
  if (g_on_unguarded_fault) g_on_unguarded_fault();
  // Die of the same signal so the system reports it as such.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

bool GuardTurnedOff() {
  const char* value = std::getenv(kFaultGuardVariable);
  return value != nullptr && std::strcmp(value, "0") == 0;
}

std::string ThreadName(pid_t tid) {
  std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

bool FaultHandlersInstalled() {
  return g_installed;
}

bool DebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

void NoteMainThread() {
  g_main_tid = gettid();
}

bool IsMainThread() {
  return g_main_tid.load(std::memory_order_relaxed) == gettid();
}

FaultGuard InstallFaultHandlers(void (*on_unguarded_fault)()) {
  static const FaultGuard guard = GuardTurnedOff()     ? FaultGuard::OffByRequest
                                  : DebuggerAttached() ? FaultGuard::OffForDebugger
                                                       : FaultGuard::On;
  NoteMainThread();
  if (g_installed || guard != FaultGuard::On) return guard;
  g_installed = true;
  g_on_unguarded_fault = on_unguarded_fault;

  static char alternate_stack[256 * 1024];
  HandleFaultSignalsOnStack(OnFault, alternate_stack, sizeof alternate_stack);
  return guard;
}

void HandleFaultSignalsOnStack(void (*handler)(int, siginfo_t*, void*), char* stack, size_t size) {
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = size;
  sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_ONSTACK | SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kFaultSignals) sigaction(signal_number, &action, nullptr);
}

int RunGuardedRaw(void (*body)(void*), void* context) {
  if (t_depth >= kMaxDepth) {
    body(context);
    return 0;
  }
  const int slot = t_depth;
  // The signal mask is saved so a jump back unblocks the fault signal.
  const int code = sigsetjmp(t_targets[slot], 1);
  if (code != 0) {
    t_depth = slot;
    return code;
  }
  t_depth = slot + 1;
  try {
    body(context);
  } catch (...) {
    t_depth = slot;
    throw;
  }
  t_depth = slot;
  return 0;
}

int ExitStopCode(ExitFunction function, int status) {
  return kStopExitBase + static_cast<int>(function) * 0x100 + (status & 0xff);
}

GuardStop DescribeStop(int code) {
  GuardStop stop;
  if (code == kStopHungCall) {
    stop.kind = GuardStop::Kind::Hang;
  } else if (code == kStopForQuit) {
    stop.kind = GuardStop::Kind::Quit;
  } else if (code >= kStopExitBase) {
    const int function = (code - kStopExitBase) / 0x100;
    stop.kind = GuardStop::Kind::Exit;
    stop.exit_function = function < 4 ? kExitFunctionNames[function] : "exit";
    stop.exit_status = (code - kStopExitBase) % 0x100;
  } else {
    stop.signal_number = code;
  }
  return stop;
}

void StopGuardedCall(int code, int above_depth, const void* ucontext) {
  const int depth = t_depth;
  if (depth <= above_depth) return;
  // Where the stopped code was is captured here, from ucontext, while its
  // frames are still on the stack; it is named once the guard is back.
  CaptureFaultFrames(ucontext);
  siglongjmp(t_targets[depth - 1], code);
}

uintptr_t ProgramCounter(const void* ucontext) {
  if (ucontext == nullptr) return 0;
  const auto* context = static_cast<const ucontext_t*>(ucontext);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
  (void)context;
  return 0;
#endif
}

void ParkModuleThread(int signal_number, int exit_code, const uintptr_t* frames, size_t count) {
  for (StopSlot& slot : g_stop_slots) {
    int expected = 0;
    if (!slot.state.compare_exchange_strong(expected, 1)) continue;
    slot.tid = gettid();
    slot.signal_number = signal_number;
    slot.exit_code = exit_code;
    slot.frame_count = count < kStopFrames ? count : kStopFrames;
    for (size_t i = 0; i < slot.frame_count; ++i) slot.frames[i] = frames[i];
    slot.state.store(2, std::memory_order_release);
    break;
  }
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, nullptr);
  for (;;) pause();
}

bool TakeThreadStop(ThreadStop& stop) {
  for (StopSlot& slot : g_stop_slots) {
    if (slot.state.load(std::memory_order_acquire) != 2) continue;
    stop.tid = slot.tid;
    stop.signal_number = slot.signal_number;
    stop.exit_code = slot.exit_code;
    stop.frames.assign(slot.frames, slot.frames + slot.frame_count);
    stop.pc = stop.frames.empty() ? 0 : stop.frames.front();
    // The parked thread still exists, so its name can be read.
    stop.thread_name = ThreadName(slot.tid);
    slot.state.store(0, std::memory_order_release);
    return true;
  }
  return false;
}

const char* FaultName(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
      return "Segmentation fault (SIGSEGV)";
    case SIGBUS:
      return "Bus error (SIGBUS)";
    case SIGFPE:
      return "Arithmetic exception (SIGFPE)";
    case SIGILL:
      return "Illegal instruction (SIGILL)";
    case SIGABRT:
      return "Aborted (SIGABRT)";
  }
  return "Fault";
}

int GuardDepth() {
  return t_depth;
}

}  // namespace platform
