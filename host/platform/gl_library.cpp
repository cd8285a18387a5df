#include "host/platform/gl_library.h"

#include <SDL.h>

#include <memory>
#include <utility>

#include "host/platform/dynamic_library.h"

namespace platform::gl_library {

namespace {
// Non-null exactly while SDL holds the library for us.
std::unique_ptr<DynamicLibrary> g_library;
}  // namespace

Status Load(const std::string& path) {
  Unload();
  if (SDL_GL_LoadLibrary(path.c_str()) != 0) return Status::Failure(SDL_GetError());
  // SDL has mapped it already; this only takes a second reference to the
  // same object.
  Result<std::unique_ptr<DynamicLibrary>> opened = DynamicLibrary::Open(path);
  if (!opened.Ok()) {
    SDL_GL_UnloadLibrary();
    return opened.Error();
  }
  g_library = std::move(opened).Value();
  return Status();
}

void Unload() {
  if (!g_library) return;
  g_library.reset();
  SDL_GL_UnloadLibrary();
}

bool IsLoaded() {
  return g_library != nullptr;
}

void* Resolve(const char* name) {
  return g_library && name != nullptr ? g_library->Resolve(name) : nullptr;
}

void* ResolveExtension(const char* name) {
  return g_library && name != nullptr ? SDL_GL_GetProcAddress(name) : nullptr;
}

}  // namespace platform::gl_library
