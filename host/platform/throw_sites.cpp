#include "host/platform/throw_sites.h"

#include <dlfcn.h>

#include <cstring>
#include <exception>
#include <typeinfo>

namespace platform {
namespace {

struct TThrow {
  uintptr_t object;  // the thrown object
  uintptr_t site;    // the thrower's return address
  uintptr_t cause;   // the object being handled at the time, or 0
};

// A few recent throws per thread are enough: the exception that ends a
// call into a module was thrown moments before.
constexpr unsigned kRemembered = 16;

struct TThrowRing {
  TThrow entries[kRemembered];
  unsigned count;
};

// Initial-exec: the ring lives in the program, and no throw should pay for
// a dynamic TLS lookup.
thread_local TThrowRing g_throws __attribute__((tls_model("initial-exec")));

// libstdc++'s and libc++'s exception_ptr hold nothing but the address of
// the thrown object, the same address __cxa_throw is given.
uintptr_t ObjectOf(const std::exception_ptr& exception) {
  static_assert(sizeof(std::exception_ptr) == sizeof(void*));
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&exception), sizeof object);
  return reinterpret_cast<uintptr_t>(object);
}

}  // namespace

std::vector<uintptr_t> ThrowSitesOfCurrentException() {
  std::vector<uintptr_t> sites;
  uintptr_t object = ObjectOf(std::current_exception());
  const TThrowRing& ring = g_throws;
  const unsigned oldest = ring.count > kRemembered ? ring.count - kRemembered : 0;
  unsigned below = ring.count;
  while (object != 0) {
    // The newest throw of that address is the live object's: an older
    // object there was gone before it was thrown.
    unsigned found = below;
    for (unsigned i = below; i > oldest; --i) {
      if (ring.entries[(i - 1) % kRemembered].object == object) {
        found = i - 1;
        break;
      }
    }
    if (found == below) break;
    const TThrow& entry = ring.entries[found % kRemembered];
    sites.push_back(entry.site);
    object = entry.cause;
    below = found;
  }
  return sites;
}

}  // namespace platform

// The address sanitizer's runtime intercepts __cxa_throw itself.
#ifndef __SANITIZE_ADDRESS__

namespace {

using TThrowFunction = void (*)(void*, std::type_info*, void (*)(void*));

TThrowFunction RealThrow() {
  static const TThrowFunction real =
      reinterpret_cast<TThrowFunction>(dlsym(RTLD_NEXT, "__cxa_throw"));
  return real;
}

}  // namespace

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destroy)(void*)) {
  platform::TThrowRing& ring = platform::g_throws;
  ring.entries[ring.count % platform::kRemembered] = {
      reinterpret_cast<uintptr_t>(object), reinterpret_cast<uintptr_t>(__builtin_return_address(0)),
      platform::ObjectOf(std::current_exception())};
  ++ring.count;
  RealThrow()(object, type, destroy);
  __builtin_unreachable();
}

#endif
