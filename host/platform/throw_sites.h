// Where C++ exceptions were thrown. The program exports its own __cxa_throw,
// which notes the thrower's return address before the real one runs; a
// module's throws resolve to it too, so the host can say which module
// function threw the exception that ended a call.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Inside a handler: the return addresses of the throws behind the exception
// being handled, its own first, then that of the exception that was being
// handled when it was thrown, and so on. A host's failure raised while the
// module handles its own exception thus leads back to the module's throw.
// Empty outside a handler, for an exception whose throw was not seen, and
// in the sanitizer build, whose runtime owns __cxa_throw.
std::vector<uintptr_t> ThrowSitesOfCurrentException();

}  // namespace platform
