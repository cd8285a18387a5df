/*
 * Wraps SDL's video subsystem, starting or stopping it only when needed, and reads display 0's
 * modes, converting each SDL mode into a DisplayMode.
 */
#include "host/platform/video_display.h"

#include <SDL.h>

namespace platform {
namespace {

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
  DisplayMode result;
  result.width = mode.w;
  result.height = mode.h;
  // SDL_BITSPERPIXEL takes the bit depth out of SDL's packed pixel format value.
  result.bits_per_pixel = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
  result.refresh_rate = mode.refresh_rate;
  return result;
}

}  // namespace

Status InitVideo() {
  // When video is already running, this returns success without initializing it again.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return Status();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return Status();
  return Status::Failure(SDL_GetError());
}

void QuitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VideoInitialized() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

std::vector<DisplayMode> ListDisplayModes() {
  std::vector<DisplayMode> modes;
  // A negative count on failure runs the loop zero times, so the list comes back empty.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(FromSdl(mode));
  }
  return modes;
}

DisplayMode CurrentDisplayMode() {
  SDL_DisplayMode mode;
  // A failed query gives an all-zero mode.
  return SDL_GetCurrentDisplayMode(0, &mode) == 0 ? FromSdl(mode) : DisplayMode{};
}

DisplayMode DesktopDisplayMode() {
  SDL_DisplayMode mode;
  return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? FromSdl(mode) : DisplayMode{};
}

}  // namespace platform
