// Turns hardware faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and
// stack overflow through an alternate signal stack) inside a guarded call
// into an ordinary return, so a crashing module cannot take the host down.
#pragma once

#include <utility>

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
// async-signal-tolerant work such as restoring the video mode.
FaultGuard InstallFaultHandlers(void (*on_unguarded_fault)());

// Runs body(context). Returns 0 when it returned normally, or the number
// of the signal that interrupted it. C++ exceptions pass through.
int RunGuardedRaw(void (*body)(void*), void* context);

template <typename F>
int RunGuarded(F&& body) {
  return RunGuardedRaw(
      [](void* context) { (*static_cast<std::remove_reference_t<F>*>(context))(); }, &body);
}

// "Segmentation fault (SIGSEGV)" and the like.
const char* FaultName(int signal_number);

// How many guarded calls are running now.
int GuardDepth();

}  // namespace platform
