// Where code faulted: a fault handler captures the raw addresses of the
// stack (all it can safely do there), and once the guard has jumped back the
// host names them from the library's debug information, while the library
// is still loaded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One frame, named as far as the library's information allows.
struct TCodeLocation {
  // Demangled; from the symbol table when there is no debug information,
  // "name.so+0x1a2b" (the offset addr2line takes) when there is no symbol.
  std::string function;
  std::string file;  // empty without line information
  int line = 0;
};

// In a signal handler, async-signal-safe: records into this thread's
// buffer the faulting instruction of the interrupted context (a ucontext_t
// from an SA_SIGINFO handler) and the return addresses above it. A fault
// while the stack is walked (one damaged beyond reading) keeps what was
// recorded so far, provided the handler calls this again for that fault.
void CaptureFaultFrames(const void* ucontext);

// What the last capture on this thread recorded, the faulting instruction
// first; empty when nothing was captured since the last take.
std::vector<uintptr_t> TakeCapturedFrames();

// The same, copied into out (at most max frames) without taking them, for
// a handler that hands them on. Async-signal-safe; returns the count.
size_t CopyCapturedFrames(uintptr_t* out, size_t max);

// Names the captured frames that lie in the library loaded from
// library_path, innermost first, at most max_frames of them; frames in
// other code are left out. frames[0] is an exact instruction address, the
// others are return addresses (looked up at the call before them).
std::vector<TCodeLocation> DescribeFrames(const std::vector<uintptr_t>& frames,
                                          const std::string& library_path, size_t max_frames);

// The call before a return address, when it lies in that library.
std::optional<TCodeLocation> DescribeCallSite(uintptr_t return_address,
                                              const std::string& library_path);

// The path of the running program, for describing its own frames.
std::string ProgramPath();

}  // namespace platform
