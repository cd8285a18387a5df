// A window without a system window whose events do nothing: tests derive
// from it and override only the events they watch.
#pragma once

#include <cstdint>

#include "host/display/cl_window.h"

class TQuietWindow : public TCLWindow {
 public:
  void OnGetFocus() override {}
  void OnLoseFocus() override {}
  void OnMouseMove() override {}
  void OnResize() override {}
  void OnPress(int32_t) override {}
  void OnRelease(int32_t) override {}
  void OnType(char16_t) override {}
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnCycle() override {}
};
