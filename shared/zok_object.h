// Root of the engine's object classes: lets containers free objects they
// own and lets the host name an object in its log without RTTI names.
#pragma once

#include <cstddef>

class TObject {
 public:
  virtual ~TObject() = default;
  virtual const char* ClassName() const { return "TObject"; }

  // Objects are allocated by the program or library that links them: a
  // module takes them from its object pool (module/base/object_pool.h),
  // the host from the heap. Declared in every build, so that code of both
  // kinds linked into one test program allocates the same way.
  static void* operator new(std::size_t bytes);
  static void operator delete(void* object, std::size_t bytes);
};
