/*
 * Keeps one splash window per process in a function-local static state. The picture variant is
 * drawn at random only once, and its file name is built only once, so a recreated splash shows the
 * same picture. CreateSplash centres the bitmap on the current display mode. RefreshSplash
 * rebuilds a splash only when one is shown. ResetSplashForTests clears the variant, the name and
 * the window, so the next CreateSplash chooses again.
 */
#include "host/display/splash.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/config/config_manager.h"
#include "host/platform/splash_window.h"
#include "host/platform/video_display.h"

namespace {

constexpr uint32_t kSettleMs = 100;

struct TSplashState {
  int32_t variant = -1;  // chosen once per run
  std::string file_name;
  std::unique_ptr<platform::SplashWindow> window;
};

TSplashState& Splash() {
  static TSplashState state;
  return state;
}

void ChooseSplashPicture(TSplashState& state) {
  if (state.variant < 0) {
    const int32_t variants = g_config->ReadInt("splashscreen", "numvariants");
    // A numvariants of zero or less gives variant 0; a numvariants of 3 gives rand() % 3, which is
    // one of 0 to 2.
    state.variant = variants > 0 ? std::rand() % variants : 0;
  }
  if (state.file_name.empty()) {
    state.file_name = g_config->ReadString("splashscreen", "path") + "splash" +
                      std::to_string(state.variant) + ".bmp";
  }
}

}  // namespace

int32_t SplashOrigin(int32_t screen_extent, int32_t picture_extent) {
  // Centres the picture along one axis. A screen of 1920 and a picture of 600 give 660. A picture
  // of 1200 on a screen of 1000 gives -100.
  return (screen_extent - picture_extent) / 2;
}

void CreateSplash() {
  VerboseLog("Creating splash screen...");
  TSplashState& state = Splash();
  // A splash that is already shown is left as it is; RefreshSplash deletes it first so that this
  // call rebuilds it.
  if (state.window) return;
  ChooseSplashPicture(state);

  // The splash is only decoration: a picture that cannot be read or a
  // window the system will not give leaves start-up without one.
  platform::Result<std::unique_ptr<platform::SplashBitmap>> bitmap =
      platform::SplashBitmap::Load(state.file_name);
  if (!bitmap.Ok() || !platform::InitVideo().Ok()) return;
  const platform::DisplayMode screen = platform::CurrentDisplayMode();
  const int32_t x = SplashOrigin(screen.width, bitmap.Value()->Width());
  const int32_t y = SplashOrigin(screen.height, bitmap.Value()->Height());
  platform::Result<std::unique_ptr<platform::SplashWindow>> window =
      platform::SplashWindow::Show(std::move(bitmap).Value(), x, y, kSettleMs);
  if (window.Ok()) state.window = std::move(window).Value();
}

void DeleteSplash() {
  Splash().window.reset();
}

void RefreshSplash() {
  if (!SplashShown()) return;
  DeleteSplash();
  CreateSplash();
}

bool SplashShown() {
  return Splash().window != nullptr;
}

const std::string& SplashFileName() {
  return Splash().file_name;
}

void SplashPosition(int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  if (Splash().window) Splash().window->Position(x, y);
}

void ResetSplashForTests() {
  TSplashState& state = Splash();
  state.window.reset();
  state.variant = -1;
  state.file_name.clear();
}
