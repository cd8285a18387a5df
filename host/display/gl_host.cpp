/*
 * Loads and unloads the system OpenGL library and binds the host's own GL entry points from it.
 * The string query reads through those bindings, so GLString answers null while no library is
 * loaded.
 */
#include "host/display/gl_host.h"

#include <stdexcept>

#include "host/base/log.h"
#include "host/platform/gl_library.h"
#include "shared/gl/gl_extension_table.h"
#include "shared/text_codes.h"

void LoadGLLibrary(const std::string& file_name) {
  // Unloading first clears the old entry points before a new library replaces them.
  UnloadGLLibrary();
  try {
    const platform::Status loaded = platform::gl_library::Load(file_name);
    if (!loaded.Ok()) throw std::runtime_error(loaded.Text());
  } catch (...) {
    // A thrown error and a failed status both end in the same fatal error naming the file.
    FatalError(MI_ERROR_OPENGLDLLNOTFOUND, {Utf8ToWide(file_name)});
  }
  hostgl::BindAll(&GetGLProcAddress);
}

void UnloadGLLibrary() {
  hostgl::ClearAll();
  platform::gl_library::Unload();
}

void* GetGLProcAddress(const char* name) {
  return platform::gl_library::Resolve(name);
}

void* GetGLExtProcAddress(const char* name) {
  return platform::gl_library::ResolveExtension(name);
}

const char* GLString(GLenum name) {
  if (hostgl::GetString == nullptr) return nullptr;
  return reinterpret_cast<const char*>(hostgl::GetString(name));
}

bool ExtensionSupported(const char* name, const char* text) {
  if (name == nullptr) return false;
  // A null text means the current extension string from GLString.
  return ExtensionListed(name, text != nullptr ? text : GLString(GL_EXTENSIONS));
}

bool LoadExtension(const char* name) {
  const TGLExtension* extension = name != nullptr ? FindGLExtension(name) : nullptr;
  if (extension == nullptr) return false;
  // The host calls no extension entry point itself: presence is the answer.
  return GLExtensionPresent(*extension, GLString(GL_EXTENSIONS), GLString(GL_VERSION));
}
