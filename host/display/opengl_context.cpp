// The window's OpenGL context: the pixel-format attempts, vertical sync,
// the version check, the depth-buffer check and the release.
#include <cstring>
#include <memory>
#include <utility>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/config/config_manager.h"
#include "host/display/cl_window.h"
#include "host/display/gl_host.h"
#include "host/messages/message_container.h"
#include "shared/text_codes.h"

namespace {

// Used when the configured library key is empty.
constexpr const char* kDefaultGLLibrary = "libGL.so.1";

// Mesa's renderers that draw without a graphics processor.
bool IsSoftwareRenderer(const char* renderer) {
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
    // A substring match, so a renderer string that contains one of these names anywhere counts.
    if (std::strstr(renderer, name)) return true;
  }
  return false;
}

bool SoftwareAllowed() {
  // Either key allows a software renderer; Use_Mesa_GL also chooses the library key in InitOpenGL.
  return g_config->ReadBool("opengl", "allow_not_accelerated") ||
         g_config->ReadBool("opengl", "Use_Mesa_GL");
}

[[noreturn]] void CannotInitOpenGL(const std::u16string& what) {
  FatalError(MI_ERROR_CANTINITOPENGL, {what});
}

}  // namespace

void TCLWindow::InitOpenGL() {
  // Runs once: later calls return at once until CloseOpenGL clears the flag.
  if (opengl_initialized_) return;
  VerboseLog(MI_LOG_OPENGLINIT);

  const bool use_mesa = g_config->ReadBool("opengl", "Use_Mesa_GL");
  std::string library = g_config->ReadString("opengl", use_mesa ? "GL_MESA" : "GL_win32");
  if (library.empty()) library = kDefaultGLLibrary;
  LoadGLLibrary(library);

  VerboseLog("Calling GetDC()...");
  const int32_t depth = g_config->ReadInt("opengl", "depth_buffer_bits_win32");
  const bool sixteen_bit_fullscreen = fullscreen_ && sixteen_bit_;
  bool found = false;
  bool chosen = false;
  // The attempts go from best to fallback and stop at the first one accepted. With depth 24 in a
  // window: 24/8/24, then 24/8/16, then 16/0/16. In 16-bit full screen: 16/0/24, then 16/0/16. A
  // depth below 1 skips the first attempt.
  if (depth >= 1) {
    chosen = sixteen_bit_fullscreen ? TryPixelFormat(16, 0, depth, found)
                                    : TryPixelFormat(24, 8, depth, found);
  }
  if (!chosen && sixteen_bit_fullscreen) chosen = TryPixelFormat(16, 0, 16, found);
  if (!chosen && !sixteen_bit_fullscreen) chosen = TryPixelFormat(24, 8, 16, found);
  if (!chosen && !sixteen_bit_fullscreen) chosen = TryPixelFormat(16, 0, 16, found);
  if (!chosen) {
    // found describes only the last attempt. True means a window was made but refused, which
    // TryPixelFormat does for a software renderer that is not allowed.
    if (found) FatalError(MI_ERROR_OPENGLNOTACCELERATED);
    CannotInitOpenGL(
        ChooseLiteral(u"cистема не смогла подобрать совместимый формат экранного буфера",
                      u"system cannot coose a compatible screen buffer format"));
  }

  VerboseLog("Calling wglCreateContext()...");
  VerboseLog("Context is %0 ", {static_cast<int32_t>(surface_->Id())});

  surface_->Show();
  surface_->Raise();
  // At start-up the mode was only recorded: the shown window takes it now.
  if (fullscreen_) SwitchVideoMode(width_, height_, refresh_rate_);

  // An interval of 0 asks for vsync off. A failure to set it and an interval still above 0 are
  // logged separately, and neither stops start-up.
  const bool interval_set = surface_->SetSwapInterval(0).Ok();
  if (!interval_set) {
    AddLog(ChooseLiteral(
        u"WARNING: Не поддерживается WGL_EXT_swap_control. Невозможно отключить Vsync.",
        u"WARNING: WGL_EXT_swap_control not supported. Cannot switch Vsync off."));
  } else if (surface_->SwapInterval() > 0) {
    AddLog(ChooseLiteral(u"WARNING: OpenGL отказалась отключить Vsync.",
                         u"WARNING: OpenGL refused to switch Vsync off."));
  } else {
    VerboseLog("Vsync disabled.");
  }

  opengl_initialized_ = true;
  const char* version_text = GLString(GL_VERSION);
  AddLog(MI_LOG_OGLINITIALIZED, {version_text ? version_text : ""});
  // Anything below OpenGL 1.1 cannot run the engine.
  const TGLVersion version = ParseGLVersion(version_text);
  // Example: a version parsed as 1.0 fails with the arguments 1, 0, 1, 1, the found version
  // followed by the required one.
  if (version < TGLVersion{1, 1}) {
    FatalError(MI_OPENGL_VERSION_TOO_LOW,
               {int32_t{version.major}, int32_t{version.minor}, int32_t{1}, int32_t{1}});
  }
}

bool TCLWindow::TryPixelFormat(int32_t color_bits, int32_t alpha_bits, int32_t depth_bits,
                               bool& found) {
  VerboseLog("Calling wglChoosePixelFormat()...");
  // The previous attempt's window is dropped first, so at most one exists; a failed attempt leaves
  // surface_ null.
  surface_.reset();
  platform::PixelFormatRequest request;
  request.color_bits = color_bits;
  request.alpha_bits = alpha_bits;
  request.depth_bits = depth_bits;
  platform::Result<std::unique_ptr<platform::GLWindow>> created =
      platform::GLWindow::Create(Host().program_name, width_, height_, request);
  if (!created.Ok()) {
    found = false;
    VerboseLog(
        "wglChoosePixelFormat() returned zero (color bits = %0, alpha bits = %1, depth bits = %2).",
        {color_bits, alpha_bits, depth_bits});
    VerboseLog(created.Error().Text());
    return false;
  }
  std::unique_ptr<platform::GLWindow> attempt = std::move(created).Value();
  found = true;
  VerboseLog("Chosen pixel fornmat is %0.", {static_cast<int32_t>(attempt->Id())});
  LogPixelFormat(attempt->Format());

  const char* renderer = GLString(GL_RENDERER);
  // Kept in software_renderer_ for an accepted window as well.
  software_renderer_ = IsSoftwareRenderer(renderer);
  if (software_renderer_) {
    if (!SoftwareAllowed()) {
      AddLog(ChooseLiteral(u"Отвергнут: нет аппаратного ускорения.",
                           u"Rejected: no hardware acceleration."));
      // attempt is destroyed on return and surface_ stays null, so InitOpenGL moves to the next
      // format.
      return false;
    }
    AddLog(ChooseLiteral(u"WARNING: нет аппаратного ускорения!",
                         u"WARNING: no hardware acceleration!"));
  }
  surface_ = std::move(attempt);
  return true;
}

void TCLWindow::CheckDepthBuffer() {
  if (!surface_) return;
  const platform::PixelFormatDescription format = surface_->Format();
  LogPixelFormat(format);
  // A present depth buffer ends the check once the format is logged.
  if (format.depth != 0) return;
  AddLog(ChooseLiteral(u"WARNING: Буфер глубины спёрли!", u"WARNING: Depth buffer missing!"));
  // An X11 window keeps the visual it was made with; a window that lost its
  // depth buffer cannot get one back without losing its context.
  FatalErrorWide(ChooseLiteral(
      u"Попытка восстановить спёртый кем-то буфер глубины провалилась: cистема не "
      u"смогла подобрать формат экранного буфера.",
      u"Attempt to re-create the missing depth buffer failed: the system is unable to find a "
      u"compatible screen buffer format."));
}

void TCLWindow::CloseOpenGL() {
  if (!opengl_initialized_) return;
  // The desktop mode comes back before the context is released and the library unloaded; nothing
  // runs unless InitOpenGL set the flag.
  RestoreDefaultVideoMode();
  VerboseLog("ClosingOpenGL...");
  if (surface_) surface_->ReleaseContext();
  UnloadGLLibrary();
  AddLogSuccess();
  opengl_initialized_ = false;
}
