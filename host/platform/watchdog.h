// A thread that stops a call into the module that does not return: after
// the configured time, or soon after a quit signal, so that a module stuck
// in a loop or a deadlock costs neither the host nor the user's way out.
// The stopped call returns from its guard (fault_guard.h) with
// kStopHungCall or kStopForQuit.
#pragma once

namespace platform {

// Starts the watchdog once; a later call changes the limit. limit_seconds 0
// turns the limit off, but a quit signal still stops a call that does not
// return within a short grace time. With a debugger attached the limit is
// ten times as long, a minute at least: a breakpoint stops the module, not
// the clock. The calling thread becomes the main thread.
void StartWatchdog(int limit_seconds);

// The limit without a debugger, in seconds; 0 when off.
int WatchdogLimitSeconds();

// Marks a call into module code on the main thread for the watchdog, from
// construction to destruction. Nested ones belong to the outermost; on
// other threads it does nothing.
class WatchedCall {
 public:
  // What a quit signal that comes during the call does: cut it short after
  // a grace time, or leave it its whole time, for a call that is the
  // host's orderly ending itself (the session's save at exit).
  enum class OnQuit { CutShort, Finish };
  explicit WatchedCall(OnQuit on_quit = OnQuit::CutShort);
  ~WatchedCall();
  WatchedCall(const WatchedCall&) = delete;
  WatchedCall& operator=(const WatchedCall&) = delete;

 private:
  bool on_main_thread_;
  bool outermost_ = false;
};

// Stops the watched call with code as the watchdog would, for a module
// that asks to end the process; returns when the calling thread is not the
// main thread inside a watched call. ucontext (a ucontext_t), when given,
// is where the stop is said to have happened.
void StopWatchedCall(int code, const void* ucontext = nullptr);

}  // namespace platform
