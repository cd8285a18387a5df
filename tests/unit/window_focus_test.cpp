// The window's focus policy and pointer moves, on a window that has no
// system window: full screen is then only recorded, which is all the
// policy needs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/display/cl_window.h"
#include "support/own_ini_test.h"
#include "support/quiet_window.h"

namespace {

class TRecordingWindow : public TQuietWindow {
 public:
  std::vector<std::string> events;

  void OnGetFocus() override { events.push_back("get focus"); }
  void OnLoseFocus() override { events.push_back("lose focus"); }
  void OnMouseMove() override {
    events.push_back("mouse " + std::to_string(MouseX()) + "," + std::to_string(MouseY()));
  }
  void OnResize() override { events.push_back("resize"); }
};

struct FocusCase {
  const char* name;
  bool fullscreen;
  std::vector<bool> focus;  // what the main loop saw, frame by frame
  std::vector<std::string> events;
  bool fullscreen_after;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowFocus : public OwnIniTest, public testing::WithParamInterface<FocusCase> {
 protected:
  void SetUp() override {
    OwnIniTest::SetUp();
    dir_.Write("config.ini", "[video]\nwidth=800\nheight=600\nfullscreen=1\n");
    UseOwnIni("[main]\nlanguage=english\n");
    g_config->AttachConfigFiles();
  }
};

TEST_P(WindowFocus, SuspendsFullScreenWhileAwayAndKeepsTheSetting) {
  const FocusCase& c = GetParam();
  TRecordingWindow window;
  if (c.fullscreen) window.GoFullscreen(800, 600);
  window.FollowFocus(true);  // as Create leaves it
  window.events.clear();

  for (bool active : c.focus) window.FollowFocus(active);

  EXPECT_EQ(window.events, c.events);
  EXPECT_EQ(window.IsFullscreen(), c.fullscreen_after);
  EXPECT_EQ(window.HasFocus(), c.focus.back());
  // Leaving full screen for the focus is no choice of the user's: a host
  // closed while away starts in full screen again.
  EXPECT_TRUE(g_config->ReadBool("video", "fullscreen"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFocus,
    testing::Values(
        FocusCase{
            "WindowedLosesAndRegains", false, {false, true}, {"lose focus", "get focus"}, false},
        FocusCase{"FullScreenIsSuspendedWhileAway", true, {false}, {"lose focus"}, false},
        FocusCase{"FullScreenResumesWithTheFocus",
                  true,
                  {false, true},
                  {"lose focus", "resize", "get focus"},
                  true},
        FocusCase{"AgainAfterAResume",
                  true,
                  {false, true, false, true},
                  {"lose focus", "resize", "get focus", "lose focus", "resize", "get focus"},
                  true},
        FocusCase{"NoChangeNoEvent", true, {true, true}, {}, true},
        FocusCase{"StillAwayNoEvent", true, {false, false}, {"lose focus"}, false}),
    [](const testing::TestParamInfo<FocusCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(WindowPointer, AMoveToWhereItWasIsNoEvent) {
  TRecordingWindow window;
  const std::vector<std::pair<int32_t, int32_t>> moves{{3, 4}, {3, 4}, {5, 4}, {5, 4}, {0, 0}};
  for (auto [x, y] : moves) window.MouseMoved(x, y);
  EXPECT_EQ(window.events, (std::vector<std::string>{"mouse 3,4", "mouse 5,4", "mouse 0,0"}));
}

}  // namespace
