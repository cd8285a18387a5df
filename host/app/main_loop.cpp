/*
 * Drives the host until it ends: each pass stops if the window is gone, drains queued input into
 * the window's handlers, draws one frame, follows focus, then checks for a quit request. The
 * key-down table makes a held key fire only one press, and drops releases of keys pressed before
 * the window had focus.
 */
#include "host/app/main_loop.h"

#include "host/base/quit_request.h"
#include "host/display/cl_window.h"
#include "host/platform/clock.h"
#include "host/platform/input_events.h"
#include "shared/zok_protocol.h"

namespace {

void HandleEvent(TCLWindow& window, const platform::InputEvent& event) {
  using Kind = platform::InputEventKind;
  switch (event.kind) {
    case Kind::CloseRequest:
      RequestQuit();
      break;
    case Kind::Resized:
      window.Resized(event.x, event.y);
      break;
    case Kind::FocusGained:
      g_application_active = true;
      break;
    case Kind::FocusLost:
      g_application_active = false;
      break;
    case Kind::KeyDown:
      // A key held down gives one press.
      if (!window.IsKeyDown(event.code)) {
        window.SetKeyDown(event.code, true);
        window.OnPress(event.code);
      }
      break;
    case Kind::KeyUp:
      // A key pressed before the window had the focus gives no release.
      if (window.IsKeyDown(event.code)) {
        window.SetKeyDown(event.code, false);
        window.OnRelease(event.code);
      }
      break;
    case Kind::MouseMove:
      window.MouseMoved(event.x, event.y);
      break;
    // Buttons skip the key-down check, so every button-down event counts as a press.
    case Kind::ButtonDown:
      window.SetKeyDown(event.code, true);
      window.OnPress(event.code);
      break;
    case Kind::ButtonUp:
      window.SetKeyDown(event.code, false);
      window.OnRelease(event.code);
      break;
    case Kind::Wheel: {
      const int notches = WheelNotches(event.wheel_units);
      // With a negative count this loop is skipped and the next one runs instead: -2 notches give
      // two backward presses.
      for (int i = 0; i < notches; ++i) window.OnPress(keys::kWheelForward);
      for (int i = 0; i < -notches; ++i) window.OnPress(keys::kWheelBackward);
      break;
    }
    case Kind::Other:
      break;
  }
}

}  // namespace

int WheelNotches(int units) {
  // Integer division truncates toward zero: 240 gives 2, -120 gives -1 and 119 gives 0, so a
  // partial notch is lost rather than carried into the next message.
  return units / 120;
}

void MainLoop(TCLWindow& window) {
  for (;;) {
    if (!window.WindowExists()) {
      window.ForgetLostWindow();
      return;
    }
    // Active needs both the flag set by focus events and the window's own focus; an inactive pass
    // sleeps 150 ms after its frame.
    const bool active = g_application_active && window.HasInputFocus();
    if (active) window.FollowClientSize();

    platform::InputEvent event;
    while (platform::PollInputEvent(event)) HandleEvent(window, event);

    window.OnCycle();
    window.FollowFocus(active);
    if (!active) platform::SleepMs(150);
    if (QuitRequested()) return;
  }
}
