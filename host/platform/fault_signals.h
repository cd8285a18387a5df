// The hardware fault signals and how a handler takes them, shared by the
// host's fault guard and the probe that tries a module's constructors.
// Platform-internal.
#pragma once

#include <signal.h>

#include <cstddef>

namespace platform {

inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Sends every fault signal to handler, run on the given stack of its own so
// that a stack overflow can still be handled.
void HandleFaultSignalsOnStack(void (*handler)(int, siginfo_t*, void*), char* stack, size_t size);

}  // namespace platform
