// Turns hardware faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and
// stack overflow through an alternate signal stack) inside a guarded call
// into an ordinary return, so a crashing module cannot take the host down.
// Each thread has guarded calls of its own. A module's thread that faults
// outside any guarded call is stopped for good, and the main thread hears
// of it (TakeThreadStop).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Whether faults are caught. Off, a fault ends the process as the system
// decides (a debugger stops at it, or a core dump is written).
enum class FaultGuard { On, OffForDebugger, OffByRequest };

// The environment variable that turns the guard off when it is "0".
inline constexpr char kFaultGuardVariable[] = "ZOK_FAULT_GUARD";

// Installs the handlers once and says whether it did. When a debugger is
// attached, or ZOK_FAULT_GUARD=0 asks for it, they stay out of the way.
// on_unguarded_fault runs (in the signal handler) for a fault outside any
// guarded call, before the process dies with that signal; it must only do
// async-signal-tolerant work such as restoring the video mode. The calling
// thread becomes the main thread.
FaultGuard InstallFaultHandlers(void (*on_unguarded_fault)());
// Whether the handlers are in place: not before InstallFaultHandlers, nor
// with the guard off.
bool FaultHandlersInstalled();

bool DebuggerAttached();

// The calling thread becomes the main thread, the one module calls run on.
void NoteMainThread();
bool IsMainThread();

// Runs body(context). Returns 0 when it returned normally, or the code of
// what stopped it: a signal number for a fault, or one of the kStop codes
// below. C++ exceptions pass through.
int RunGuardedRaw(void (*body)(void*), void* context);

template <typename F>
int RunGuarded(F&& body) {
  return RunGuardedRaw(
      [](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); }, &body);
}

// Codes of calls stopped from outside rather than by a fault of their own.
inline constexpr int kStopHungCall = 0x100;  // the watchdog's time ran out
inline constexpr int kStopForQuit = 0x101;   // a quit request did not wait for it
// The module asked to end the process: kStopExitBase + function * 0x100
// + the status's low byte, which is all of it a process could pass on.
inline constexpr int kStopExitBase = 0x1000;

enum class ExitFunction { Exit, UnderscoreExit, CapitalExit, QuickExit };
int ExitStopCode(ExitFunction function, int status);

struct GuardStop {
  enum class Kind { Fault, Hang, Quit, Exit };
  Kind kind = Kind::Fault;
  int signal_number = 0;           // Fault
  const char* exit_function = "";  // Exit: "exit", "_exit", "_Exit", "quick_exit"
  int exit_status = 0;             // Exit
};
// What a nonzero code of RunGuarded means.
GuardStop DescribeStop(int code);

// Jumps back to the calling thread's innermost guarded call with code when
// the thread is inside more than above_depth guarded calls; returns
// otherwise. ucontext is the interrupted context when called from a signal
// handler, else null. Async-signal-safe.
void StopGuardedCall(int code, int above_depth, const void* ucontext);

// The instruction a signal interrupted, from the handler's context.
uintptr_t ProgramCounter(const void* ucontext);

// Records that a module's thread faulted (signal_number) or called an
// exit function (exit_code from ExitStopCode, signal_number 0) at
// frames[0], with the return addresses above it in the rest, and stops the
// thread for good: all signals blocked, asleep. Async-signal-safe.
[[noreturn]] void ParkModuleThread(int signal_number, int exit_code, const uintptr_t* frames,
                                   size_t count);

struct ThreadStop {
  int tid = 0;
  std::string thread_name;  // empty when it cannot be read
  int signal_number = 0;
  int exit_code = 0;
  uintptr_t pc = 0;
  std::vector<uintptr_t> frames;  // pc first, then the return addresses above it
};
// A parked thread not taken yet; false when there is none.
bool TakeThreadStop(ThreadStop& stop);

// "Segmentation fault (SIGSEGV)" and the like.
const char* FaultName(int signal_number);

// How many guarded calls the calling thread is running now.
int GuardDepth();

}  // namespace platform
