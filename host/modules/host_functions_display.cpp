// Host functions of the window and the textures. Without a window they
// answer what is true then: no screen and no full screen.
#include "host/display/cl_window.h"
#include "host/images/host_textures.h"
#include "host/modules/host_functions.h"

namespace {
uint64_t JoinStamp(uint32_t low, uint32_t high) {
  return static_cast<uint64_t>(high) << 32 | low;
}
}  // namespace

int32_t HostIsFullscreen() {
  return g_window && g_window->IsFullscreen() ? 1 : 0;
}
void HostRestoreDefaultVideoMode() {
  if (g_window) g_window->RestoreDefaultVideoMode();
}
void HostSwitchVideoMode(int32_t width, int32_t height, int32_t refresh_rate) {
  // The entry has no result: a refused mode falls back to the desktop,
  // which the module sees through IsFullscreen.
  if (g_window) g_window->SwitchVideoMode(width, height, refresh_rate);
}
int32_t HostScreenWidth() {
  return g_window ? g_window->Width() : 0;
}
int32_t HostScreenHeight() {
  return g_window ? g_window->Height() : 0;
}
int32_t HostSwapTheBuffers() {
  return g_window && g_window->SwapTheBuffers() ? 1 : 0;
}
int32_t HostFrameBufferHasAlpha() {
  return g_window && g_window->FrameBufferHasAlpha() ? 1 : 0;
}

uint64_t HostNewTexture(uint32_t* name) {
  return HostTextureRegistry().NewTexture(name);
}
uint64_t HostRestampTexture(uint32_t name) {
  return HostTextureRegistry().RestampTexture(name);
}
void HostMarkTexture(uint32_t name, uint32_t stamp_low, uint32_t stamp_high) {
  HostTextureRegistry().MarkTexture(name, JoinStamp(stamp_low, stamp_high));
}
int32_t HostClaimTexture(uint32_t name, uint32_t stamp_low, uint32_t stamp_high) {
  return HostTextureRegistry().ClaimTexture(name, JoinStamp(stamp_low, stamp_high)) ? 1 : 0;
}
void HostClearTextureMarks() {
  HostTextureRegistry().ClearTextureMarks();
}
void HostDeleteMarkedTextures() {
  HostTextureRegistry().DeleteMarkedTextures();
}
void HostDeleteTexture(uint32_t name, uint32_t stamp_low, uint32_t stamp_high) {
  HostTextureRegistry().DeleteTexture(name, JoinStamp(stamp_low, stamp_high));
}
