// Where module libraries lie in memory, for the signal handlers that must
// tell module code from host code without taking a lock.
#pragma once

#include <cstdint>

namespace platform {

// Keeps [start, end) as module code for the rest of the run: a thread of a
// module that was unloaded may still run into it.
void RecordModuleCode(uintptr_t start, uintptr_t end);

// Whether address lies in a module library loaded in this run.
// Async-signal-safe.
bool InModuleCode(const void* address);

}  // namespace platform
