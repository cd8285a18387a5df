// The display manager: the host's one window, its video mode and its
// OpenGL context. TCLWindow owns them; TZOKWindow routes the window's
// events to the module manager.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/base/engine_object.h"
#include "host/display/video_mode_list.h"
#include "host/platform/gl_window.h"

class TCLWindow : public TEngineObject {
 public:
  TCLWindow() = default;
  ~TCLWindow() override;

  // Lists the video modes, reads the video settings, goes full screen if
  // asked, creates the window and brings up OpenGL. Fails by fatal error.
  void Create();
  // Shutdown: gives up full screen (keeping the setting), OpenGL and the
  // window.
  void Destroy() override;

  // Events, in the order of the first ten module events.
  virtual void OnGetFocus() = 0;
  virtual void OnLoseFocus() = 0;
  virtual void OnMouseMove() = 0;
  virtual void OnResize() = 0;
  virtual void OnPress(int32_t key) = 0;
  virtual void OnRelease(int32_t key) = 0;
  virtual void OnType(char16_t character) = 0;
  virtual void OnCreate() = 0;
  virtual void OnDestroy() = 0;
  virtual void OnCycle() = 0;

  // Video modes of the current colour depth (16 bits when configured, else 32).
  void EnumerateVideoModes();
  void AddVideoMode(int32_t bits, int32_t width, int32_t height, int32_t rate);
  int32_t VideoModeCount() const;
  int32_t VideoModeWidth(int32_t i) const;
  int32_t VideoModeHeight(int32_t i) const;
  int32_t FindVideoMode(int32_t width, int32_t height) const;
  int32_t BestRefreshRate(int32_t i) const;
  int32_t CurrentRefreshRate() const;
  bool GoFullscreen(int32_t width, int32_t height);
  bool SwitchVideoMode(int32_t width, int32_t height, int32_t rate);
  void RestoreDefaultVideoMode();

  void CreateTheWindow();
  void DestroyTheWindow();
  void InitOpenGL();
  bool TryPixelFormat(int32_t color_bits, int32_t alpha_bits, int32_t depth_bits, bool& found);
  void CheckDepthBuffer();
  void CloseOpenGL();

  bool SwapTheBuffers();
  bool IsKeyDown(int32_t code) const;
  void SetKeyDown(int32_t code, bool down);
  void ClearKeyTable();
  // True when the system window still exists.
  bool WindowExists() const { return window_created_ && surface_ != nullptr; }
  // The system window went away under us: there is nothing left to destroy.
  void ForgetLostWindow() { window_created_ = false; }
  // The system's view: whether key presses go to this window.
  bool HasInputFocus() const { return surface_ && surface_->HasInputFocus(); }

  bool IsFullscreen() const { return fullscreen_; }
  bool OpenGLInitialized() const { return opengl_initialized_; }
  bool FrameBufferHasAlpha() const { return frame_buffer_has_alpha_; }
  // The client size the module is told.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t MouseX() const { return mouse_x_; }
  int32_t MouseY() const { return mouse_y_; }
  // Whether the window has followed the application into the focus: frames
  // are drawn only then.
  bool HasFocus() const { return has_focus_; }

  // The system resized the client area.
  void Resized(int32_t width, int32_t height);
  // A windowed window takes a new client size the system reports without an
  // event; full screen keeps the mode's size.
  void FollowClientSize();
  // The pointer moved; a move to where it already was is no event.
  void MouseMoved(int32_t x, int32_t y);
  // The focus policy: losing the focus gives the desktop its mode back and
  // suspends full screen, regaining it resumes full screen.
  void FollowFocus(bool active);

 private:
  void LogPixelFormat(const platform::PixelFormatDescription& format);
  // The desktop mode back, the full-screen setting as it was.
  void RestoreDesktopKeepingSetting();

  TVideoModes video_modes_;
  std::array<bool, 261> key_down_{};  // codes -5..255
  std::unique_ptr<platform::GLWindow> surface_;
  bool software_renderer_ = false;
  bool window_created_ = false;
  bool has_focus_ = false;
  bool sixteen_bit_ = false;
  bool mode_changed_ = false;
  bool opengl_initialized_ = false;
  bool fullscreen_ = false;
  bool fullscreen_suspended_ = false;
  bool frame_buffer_has_alpha_ = false;
  // The full-screen mode to go back to after a suspension.
  int32_t saved_fullscreen_width_ = 0;
  int32_t saved_fullscreen_height_ = 0;
  int32_t refresh_rate_ = 0;
  int32_t mouse_x_ = 0;
  int32_t mouse_y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// The one window, while it exists.
extern TCLWindow* g_window;

// Whether the application has the focus, kept from the window system's
// activation events; the main loop reads it.
extern bool g_application_active;
