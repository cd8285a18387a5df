// The program's own exit(), _exit(), _Exit() and quick_exit(), exported so
// that a module's calls reach them: a module that ends the process would
// cost the session, so its call is taken as a fault of the module. The
// host's own calls, and those of every other library, go on to the C
// library. Linked into the program only, never into the tests.
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>

#include "host/platform/fault_guard.h"
#include "host/platform/module_code.h"
#include "host/platform/watchdog.h"

namespace {

using ExitFunctionPointer = void (*)(int);

// A call from module code does not return: on the main thread it ends the
// module call as a fault does, on a thread of the module that thread is
// stopped for good. Otherwise (module code on the main thread outside a
// module call, such as in its static constructors) the call goes through.
void StopIfFromModule(const void* caller, platform::ExitFunction function, int status) {
  if (!platform::InModuleCode(caller)) return;
  const int code = platform::ExitStopCode(function, status);
  if (platform::IsMainThread()) {
    // Where the module called from, for the log, as a fault would say.
    ucontext_t context;
    getcontext(&context);
    platform::StopWatchedCall(code, &context);
    return;
  }
  // Inside the call instruction, so its line is the one named.
  const uintptr_t frames[] = {reinterpret_cast<uintptr_t>(caller) - 1};
  platform::ParkModuleThread(0, code, frames, 1);
}

[[noreturn]] void CallSystem(const char* name, int status) {
  const auto system = reinterpret_cast<ExitFunctionPointer>(dlsym(RTLD_NEXT, name));
  if (system != nullptr) system(status);
  // Only a C library without the function gets here: end at once.
  for (;;) syscall(SYS_exit_group, status);
}

}  // namespace

extern "C" {

void exit(int status) noexcept {
  StopIfFromModule(__builtin_return_address(0), platform::ExitFunction::Exit, status);
  CallSystem("exit", status);
}

void _exit(int status) noexcept {
  StopIfFromModule(__builtin_return_address(0), platform::ExitFunction::UnderscoreExit, status);
  CallSystem("_exit", status);
}

void _Exit(int status) noexcept {
  StopIfFromModule(__builtin_return_address(0), platform::ExitFunction::CapitalExit, status);
  CallSystem("_Exit", status);
}

void quick_exit(int status) noexcept {
  StopIfFromModule(__builtin_return_address(0), platform::ExitFunction::QuickExit, status);
  CallSystem("quick_exit", status);
}

}  // extern "C"
