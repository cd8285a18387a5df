/*
 * Runs the life of the single host window. Create lists the video modes, reads the video settings
 * and prepares the window, then InitOpenGL makes the system window with its context before the
 * OnCreate, OnGetFocus and OnResize events go out. Destroy undoes this in reverse and clears
 * g_window. In between, Resized, FollowClientSize, MouseMoved and FollowFocus update the shared
 * size, pointer and focus state and raise the matching On* events, while a fixed table records
 * which key codes are down.
 */
#include "host/display/cl_window.h"

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/config/config_manager.h"
#include "host/display/gl_host.h"
#include "host/platform/video_display.h"
#include "shared/text_codes.h"

TCLWindow* g_window = nullptr;
bool g_application_active = true;

namespace {
// Key codes run from -5 to 255, 261 in all: code -5 maps to index 0 and code 255 to index 260.
constexpr int32_t kLowestKey = -5;
constexpr int32_t kDefaultWidth = 800;
constexpr int32_t kDefaultHeight = 600;
}  // namespace

TCLWindow::~TCLWindow() {
  // Destroy normally ran; this covers a window whose construction failed.
  surface_.reset();
  UnloadGLLibrary();
  if (g_window == this) g_window = nullptr;
}

void TCLWindow::Create() {
  video_modes_.Clear();
  VerboseLog("Obtainning video modes list from the system...");
  EnumerateVideoModes();
  VerboseLog("Video modes found: %0", {VideoModeCount()});
  for (int32_t i = 0; i < VideoModeCount(); ++i) {
    VerboseLog("  %0x%1", {VideoModeWidth(i), VideoModeHeight(i)});
  }

  width_ = g_config->ReadInt("video", "width");
  height_ = g_config->ReadInt("video", "height");
  sixteen_bit_ = g_config->ReadBool("video", "16_bit");

  // Only recorded here: the window takes the mode when it is shown.
  if (g_config->ReadBool("video", "fullscreen")) GoFullscreen(width_, height_);

  // CreateTheWindow supplies default sizes before InitOpenGL makes a system window of width_ by
  // height_.
  CreateTheWindow();
  has_focus_ = true;
  InitOpenGL();
  const char* extensions = GLString(GL_EXTENSIONS);
  VerboseLog(std::string("OpenGL extensions: ") + (extensions ? extensions : ""));

  // The events go out only after OpenGL is up, in this order.
  OnCreate();
  OnGetFocus();
  OnResize();

  // The single-window check runs after the events, and g_window is set only if it passes.
  if (g_window != nullptr && g_window != this) {
    FatalErrorText("Application can have only ONE object of class TCLWindow or its descendant!");
  }
  g_window = this;
}

void TCLWindow::Destroy() {
  // OnLoseFocus runs only when the window had the focus, so it follows an earlier OnGetFocus.
  if (has_focus_) OnLoseFocus();
  OnDestroy();
  // Closing in full screen keeps the setting, so the next start is full screen too.
  RestoreDesktopKeepingSetting();
  CloseOpenGL();
  DestroyTheWindow();
  video_modes_.Clear();
  if (g_window == this) g_window = nullptr;
}

void TCLWindow::RestoreDesktopKeepingSetting() {
  // The setting is read before RestoreDefaultVideoMode and written back after it, so its stored
  // value survives whatever that call does.
  const bool configured_fullscreen = g_config->ReadBool("video", "fullscreen");
  RestoreDefaultVideoMode();
  g_config->WriteBool("video", "fullscreen", configured_fullscreen);
}

void TCLWindow::CreateTheWindow() {
  VerboseLog("Creating the window...");
  const platform::Status video = platform::InitVideo();
  if (!video.Ok()) FatalError(MI_CANT_CONNECT_TO_X_SERVER, {Utf8ToWide(video.Text())});
  // The system window itself is made with its OpenGL context, since an X11
  // window's pixel format is fixed when it is created.
  if (width_ <= 0) width_ = kDefaultWidth;
  // A missing or non-positive configured size falls back to 800 by 600.
  if (height_ <= 0) height_ = kDefaultHeight;
  window_created_ = true;
  VerboseLog("Ok");
}

void TCLWindow::DestroyTheWindow() {
  if (!window_created_) {
    VerboseLog("Cannot destroy the window because it doesn't exist.");
    return;
  }
  surface_.reset();
  window_created_ = false;
  VerboseLog("Window destroyed.");
}

void TCLWindow::Resized(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  OnResize();
}

void TCLWindow::FollowClientSize() {
  if (fullscreen_ || !surface_) return;
  int32_t w = 0;
  int32_t h = 0;
  surface_->ClientSize(w, h);
  // A zero or negative width or height is ignored rather than passed on as a resize.
  if ((w != width_ || h != height_) && w > 0 && h > 0) Resized(w, h);
}

void TCLWindow::MouseMoved(int32_t x, int32_t y) {
  if (x == mouse_x_ && y == mouse_y_) return;
  mouse_x_ = x;
  mouse_y_ = y;
  OnMouseMove();
}

void TCLWindow::FollowFocus(bool active) {
  if (active == has_focus_) return;
  if (active) {
    // After a suspension, regaining the focus switches back to the saved full-screen mode and
    // reports a resize; otherwise an existing surface is restored.
    if (fullscreen_suspended_) {
      SwitchVideoMode(saved_fullscreen_width_, saved_fullscreen_height_, refresh_rate_);
      fullscreen_suspended_ = false;
      OnResize();
    } else if (surface_) {
      surface_->Restore();
    }
    OnGetFocus();
  } else {
    // The module hears of the loss before the desktop mode comes back.
    OnLoseFocus();
    if (fullscreen_) {
      fullscreen_suspended_ = true;
      // A host closed while away from the focus still starts in full screen.
      RestoreDesktopKeepingSetting();
      if (surface_) surface_->Minimize();
    }
  }
  // has_focus_ changes last, so a repeated call with the same value returns at the top.
  has_focus_ = active;
}

bool TCLWindow::SwapTheBuffers() {
  if (!surface_) return false;
  surface_->Swap();
  return true;
}

bool TCLWindow::IsKeyDown(int32_t code) const {
  // Codes outside -5..255 read as up, and SetKeyDown ignores them.
  if (code < kLowestKey || code > 255) return false;
  return key_down_[code - kLowestKey];
}

void TCLWindow::SetKeyDown(int32_t code, bool down) {
  if (code < kLowestKey || code > 255) return;
  key_down_[code - kLowestKey] = down;
}

void TCLWindow::ClearKeyTable() {
  key_down_.fill(false);
}

void TCLWindow::LogPixelFormat(const platform::PixelFormatDescription& format) {
  AddLog(MI_LOG_Choosenpixelformat,
         {format.red, format.green, format.blue, format.alpha, format.depth});
  frame_buffer_has_alpha_ = format.alpha > 0;
}
