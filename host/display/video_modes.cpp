// Video modes: the lists, full screen and the way back to the desktop.
#include <algorithm>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/config/config_manager.h"
#include "host/display/cl_window.h"
#include "host/display/splash.h"
#include "host/messages/message_container.h"
#include "host/platform/clock.h"
#include "host/platform/shell.h"
#include "host/platform/video_display.h"
#include "shared/text_codes.h"

void TCLWindow::EnumerateVideoModes() {
  // Without video there are no modes to list: the lists stay empty.
  if (platform::InitVideo().Ok()) {
    // A mode the system lists is one it can switch to.
    for (const platform::DisplayMode& mode : platform::ListDisplayModes()) {
      // Modes under 512 pixels on either side are skipped, so a 640x480 mode never reaches any
      // list.
      if (mode.width < 512 || mode.height < 512) continue;
      AddVideoMode(mode.bits_per_pixel, mode.width, mode.height, mode.refresh_rate);
      // A 24-bit mode is also listed as 32-bit, so it shows up in the list the getters read.
      // SwitchVideoMode still requests 24 bits when the 24-bit list holds that size.
      if (mode.bits_per_pixel == 24) {
        AddVideoMode(32, mode.width, mode.height, mode.refresh_rate);
      }
    }
  }
  // Sorting happens once every mode has been added, so the indices taken by the getters below
  // refer to the sorted lists.
  video_modes_.SortAll();
}

void TCLWindow::AddVideoMode(int32_t bits, int32_t w, int32_t h, int32_t rate) {
  video_modes_.AddVideoMode(bits, w, h, rate);
}

int32_t TCLWindow::VideoModeCount() const {
  // Reads the 16-bit list when sixteen_bit_ is set and the 32-bit list otherwise, as the getters
  // below also do. An index from FindVideoMode only matches while sixteen_bit_ stays unchanged.
  return video_modes_.List(sixteen_bit_ ? 16 : 32).Count();
}
int32_t TCLWindow::VideoModeWidth(int32_t i) const {
  return video_modes_.List(sixteen_bit_ ? 16 : 32).Width(i);
}
int32_t TCLWindow::VideoModeHeight(int32_t i) const {
  return video_modes_.List(sixteen_bit_ ? 16 : 32).Height(i);
}
int32_t TCLWindow::FindVideoMode(int32_t w, int32_t h) const {
  return video_modes_.List(sixteen_bit_ ? 16 : 32).Find(w, h);
}
int32_t TCLWindow::BestRefreshRate(int32_t i) const {
  return video_modes_.List(sixteen_bit_ ? 16 : 32).BestRate(i);
}

int32_t TCLWindow::CurrentRefreshRate() const {
  return platform::CurrentDisplayMode().refresh_rate;
}

bool TCLWindow::GoFullscreen(int32_t w, int32_t h) {
  const int32_t best = BestRefreshRate(FindVideoMode(w, h));
  // A per-size key overrides the best listed rate whenever it reads non-zero; for w 1024 and h 768
  // the key is refresh_1024x768. The log records both rates.
  const int32_t configured =
      g_config->ReadInt("monitor", "refresh_" + std::to_string(w) + "x" + std::to_string(h));
  int32_t rate = best;
  if (configured != 0) {
    AddLog(ChooseLiteral(u"Частота обновления принудительно установлена файлом конфигурации в %0 "
                         u"Герц, хотя оптимальная определена как %1 Герц.",
                         u"Refresh rate overridden by configuration file, and set to %0 Hertz, "
                         u"although the optimal rate is %1 Hertz."),
           {configured, best});
    rate = configured;
  }
  // Holds the outcome. It is also true when no window exists yet and the mode has only been
  // recorded.
  mode_changed_ = SwitchVideoMode(w, h, rate);
  return mode_changed_;
}

bool TCLWindow::SwitchVideoMode(int32_t w, int32_t h, int32_t rate) {
  if (!surface_) {
    // Before the window exists the mode is only recorded: the window takes
    // it when it is shown, and that is the switch the log reports.
    fullscreen_ = true;
    saved_fullscreen_width_ = w;
    saved_fullscreen_height_ = h;
    refresh_rate_ = rate > 0 ? rate : 0;
    return true;
  }
  const std::string show_desktop = g_config->ReadString("main", "showdesktop");
  // An empty showdesktop setting skips the launch; a failed launch is only logged, and the switch
  // goes on.
  if (!show_desktop.empty() && !platform::OpenWithShell(show_desktop).Ok()) {
    VerboseLog("Attempt to launch show_desktop.scf failed.");
  }
  // Negative pauseatmodeswitch values are raised to 0 before the unsigned cast, so they cannot
  // wrap into a huge delay.
  platform::SleepMs(
      static_cast<uint32_t>(std::max(0, g_config->ReadInt("video", "pauseatmodeswitch"))));
  // A mode switch can hide or misplace the splash.
  RefreshSplash();
  // Logged once what may log lines of its own is done, so that the line is
  // completed with the switch's outcome.
  AddLog(ChooseLiteral(u"Переключение в видеорежим %0x%1...", u"Switching to video mode %0x%1..."),
         {w, h});

  platform::DisplayMode request;
  request.width = w;
  request.height = h;
  request.refresh_rate = rate > 0 ? rate : 0;
  // For example, with sixteen_bit_ clear and 800x600 in the 24-bit list, the request asks for 24
  // bits; a size missing from that list gets 32 bits.
  request.bits_per_pixel = sixteen_bit_ ? 16 : (video_modes_.List(24).Find(w, h) >= 0 ? 24 : 32);

  const platform::Status entered = surface_->EnterFullscreen(request);
  if (!entered.Ok()) {
    VerboseLog("The system refused the video mode: %0", {Utf8ToWide(entered.Text())});
    // Set before the restore because RestoreDefaultVideoMode returns at once while mode_changed_
    // is false; the restore clears the flag again.
    mode_changed_ = true;
    RestoreDefaultVideoMode();
    return false;
  }
  mode_changed_ = true;
  platform::SleepMs(100);
  const int32_t current_rate = CurrentRefreshRate();
  // A rate that differs from the requested one is only logged; refresh_rate_ takes the actual rate
  // either way.
  if (rate != 0 && current_rate != rate) {
    VerboseLog(
        "Windows tried to dupe us and reported a successfull video mode swithch, but refused to "
        "set the requested display refresh rate. Requested = " +
        std::to_string(rate) + " Hertz, actual = " + std::to_string(current_rate) + " Hertz.");
  }
  refresh_rate_ = current_rate;

  // Only the full requested size counts as a switch.
  const platform::DisplayMode screen = platform::CurrentDisplayMode();
  if (screen.width != w || screen.height != h) {
    VerboseLog(
        "Windows tried to dupe us and reported a successfull video mode swithch, when in fact it "
        "failed! Current mode is " +
        std::to_string(screen.width) + "x" + std::to_string(screen.height));
    // With a specific rate, the switch is retried at rate 0 so the system picks the rate. If the
    // size is wrong again, the desktop is restored and the result is false.
    if (rate != 0) return SwitchVideoMode(w, h, 0);
    RestoreDefaultVideoMode();
    return false;
  }

  width_ = w;
  height_ = h;
  ClearKeyTable();
  saved_fullscreen_width_ = w;
  saved_fullscreen_height_ = h;
  fullscreen_ = true;
  // The size reaches the settings only once the system has shown it.
  g_config->WriteInt("video", "width", w);
  g_config->WriteInt("video", "height", h);
  g_config->WriteBool("video", "fullscreen", true);
  g_config->WriteBool("video", "16_bit", sixteen_bit_);
  surface_->Raise();
  OnResize();

  if (refresh_rate_ != 0) {
    AddLogContinue("Ok, " + std::to_string(refresh_rate_) + "Hz");
  } else {
    AddLogSuccess();
  }
  // Rebuilt after the switch, since the screen the splash was centred on has a new size.
  RefreshSplash();
  if (opengl_initialized_) CheckDepthBuffer();
  return true;
}

void TCLWindow::RestoreDefaultVideoMode() {
  // Nothing was switched, so nothing is undone and no setting is written.
  if (!mode_changed_) return;
  const bool was_fullscreen = fullscreen_;
  fullscreen_ = false;
  if (surface_) {
    surface_->LeaveFullscreen();
    surface_->Show();
    surface_->Restore();
    if (was_fullscreen) ClearKeyTable();
    surface_->Raise();
  }
  mode_changed_ = false;
  VerboseLog("Switched to default video mode.");
  g_config->WriteBool("video", "fullscreen", false);
  if (opengl_initialized_) CheckDepthBuffer();
}
