// Shared libraries loaded at run time (modules, libpng, libGL).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "host/platform/status.h"

namespace platform {

// A code address as "library.so+0x1234 (function)", for a log that must
// say where something happened; the bare address when no loaded library
// holds it.
std::string CodeAddressText(uintptr_t address);

class DynamicLibrary {
 public:
  // Loads the library at path. A failure carries the loader's own
  // explanation.
  static Result<std::unique_ptr<DynamicLibrary>> Open(const std::string& path);

  // True while a library loaded from path is still mapped into the process.
  static bool IsMapped(const std::string& path);

  ~DynamicLibrary();  // unloads
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Address of an exported symbol, or null.
  void* Resolve(const char* name) const;
  const std::string& Path() const { return path_; }

  // Unloads now. Whatever the loader answers, the handle is gone.
  Status Close();

  // Records where the library lies, so that a fault or an exit() in it is
  // known as the module's (module_code.h).
  void MarkAsModuleCode() const;

 private:
  DynamicLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
};

}  // namespace platform
