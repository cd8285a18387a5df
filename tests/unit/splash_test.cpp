// The start-up splash: which picture, where, and that it stays away
// silently when it cannot be shown.
#include "host/display/splash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "host/platform/video_display.h"
#include "support/own_ini_test.h"
#include "support/scoped_env.h"

namespace {

// Emits the lowest `bytes` bytes of value, least significant first; the char cast keeps only the
// low byte of each shift, so LittleEndian(54, 4) gives the bytes 0x36, 0, 0, 0.
std::string LittleEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// A grey 24-bit BMP: rows bottom up, padded to four bytes.
std::string Bitmap(int32_t width, int32_t height) {
  // Each row holds three bytes per pixel rounded up to a multiple of four: width 4 gives 12 bytes,
  // width 5 gives 15 rounded to 16, width 64 gives 192.
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t pixels = row * static_cast<uint32_t>(height);
  // The pixels start at offset 54, after the 14-byte file header and the 40-byte info header, so
  // the file size field is 54 plus the pixel bytes; one plane, 24 bits per pixel, no compression.
  std::string file = "BM" + LittleEndian(54 + pixels, 4) + LittleEndian(0, 4) +
                     LittleEndian(54, 4) + LittleEndian(40, 4) + LittleEndian(width, 4) +
                     LittleEndian(height, 4) + LittleEndian(1, 2) + LittleEndian(24, 2) +
                     LittleEndian(0, 4) + LittleEndian(pixels, 4) + LittleEndian(2835, 4) +
                     LittleEndian(2835, 4) + LittleEndian(0, 4) + LittleEndian(0, 4);
  // Every pixel byte is 0x80, so the picture is a uniform grey; Bitmap(4, 2) is 54 + 2 × 12 = 78
  // bytes.
  return file + std::string(pixels, '\x80');
}

// The origin is (screen - picture) / 2 in integer division: 1023 and 640 give 191.5, cut to 191;
// 800 and 1101 give -150.5, cut to -150 rather than -151.
TEST(SplashOrigin, CentresAndTruncatesTowardZero) {
  struct Case {
    int32_t screen, picture, origin;
  };
  for (const Case& c : {Case{1024, 640, 192}, Case{1023, 640, 191}, Case{640, 640, 0},
                        Case{1024, 1100, -38}, Case{800, 1101, -150}}) {
    EXPECT_EQ(SplashOrigin(c.screen, c.picture), c.origin) << c.screen << " " << c.picture;
  }
}

// Splash state is reset both before and after each test, so a splash left by one test cannot reach
// the next; each test also gets its own ini through OwnIniTest.
class Splash : public OwnIniTest {
 protected:
  void SetUp() override {
    OwnIniTest::SetUp();
    ResetSplashForTests();
  }
  void TearDown() override {
    ResetSplashForTests();
    OwnIniTest::TearDown();
  }
  // The settings lines are appended after the [splashscreen] header, so they land in that section.
  void UseSplashSettings(const std::string& settings) {
    UseOwnIni("[main]\n[splashscreen]\n" + settings);
  }
};

TEST_F(Splash, AMissingPictureLeavesNoSplashAndNoError) {
  UseSplashSettings("numvariants=3\npath=" + dir_.Path() + "pics/\n");
  CreateSplash();
  EXPECT_FALSE(SplashShown());
  EXPECT_EQ(ErrorCount(), 0u);
  const std::set<std::string> variants{dir_ / "pics/splash0.bmp", dir_ / "pics/splash1.bmp",
                                       dir_ / "pics/splash2.bmp"};
  // The count is 1 only when the chosen name is one of the three variants; which one is picked is
  // left open.
  EXPECT_EQ(variants.count(SplashFileName()), 1u) << SplashFileName();
}

// The file starts with "BM" but is far too short to hold a bitmap.
TEST_F(Splash, APictureThatIsNoBitmapLeavesNoSplash) {
  UseSplashSettings("path=" + dir_.Path() + "\n");
  dir_.Write("splash0.bmp", "BM not really");
  CreateSplash();
  EXPECT_FALSE(SplashShown());
  EXPECT_EQ(ErrorCount(), 0u);
}

// Without numvariants the index is 0, and the relative path is joined exactly as given.
TEST_F(Splash, WithoutVariantsThePictureIsNumberZero) {
  UseSplashSettings("path=pics/\n");
  CreateSplash();
  EXPECT_EQ(SplashFileName(), "pics/splash0.bmp");
}

// With 1000 variants, fresh choices would almost surely differ, so an unchanged name shows that
// the choice is kept for the run.
TEST_F(Splash, ThePictureIsChosenOncePerRun) {
  UseSplashSettings("numvariants=1000\npath=" + dir_.Path() + "\n");
  CreateSplash();
  const std::string first = SplashFileName();
  for (int i = 0; i < 5; ++i) {
    CreateSplash();
    EXPECT_EQ(SplashFileName(), first);
  }
}

// A refresh before any CreateSplash neither shows the valid picture nor picks a file name;
// DeleteSplash with nothing shown must also pass quietly.
TEST_F(Splash, RefreshWithoutASplashDoesNothing) {
  UseSplashSettings("path=" + dir_.Path() + "\n");
  dir_.Write("splash0.bmp", Bitmap(4, 2));
  RefreshSplash();
  EXPECT_FALSE(SplashShown());
  EXPECT_TRUE(SplashFileName().empty());
  DeleteSplash();
}

// SDL's dummy video driver gives windows without a display.
class SplashOnDummyDisplay : public Splash {
 protected:
  void SetUp() override {
    Splash::SetUp();
    // With video already up, InitVideo would not switch to the dummy driver, so the test is
    // skipped instead of quitting video it does not own.
    if (platform::VideoInitialized()) GTEST_SKIP() << "video is already up with another driver";
    const platform::Status video = platform::InitVideo();
    ASSERT_TRUE(video.Ok()) << video.Text();
    // This flag makes TearDown quit only the video that this fixture started.
    started_video_ = true;
    screen_ = platform::CurrentDisplayMode();
  }
  void TearDown() override {
    // The splash is reset before video quits, so its window goes while the display still exists.
    Splash::TearDown();
    if (started_video_) platform::QuitVideo();
  }
  // As a member, ScopedEnv sets the variable when the fixture is constructed, before SetUp calls
  // InitVideo.
  ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  bool started_video_ = false;
  platform::DisplayMode screen_;
};

// Both variants are 64 × 32, so the expected position holds whichever one is picked; the second
// DeleteSplash and the refresh after it must do nothing.
TEST_F(SplashOnDummyDisplay, ShownCentredAndKeptAcrossRefreshes) {
  UseSplashSettings("numvariants=2\npath=" + dir_.Path() + "\n");
  dir_.Write("splash0.bmp", Bitmap(64, 32));
  dir_.Write("splash1.bmp", Bitmap(64, 32));
  CreateSplash();
  ASSERT_TRUE(SplashShown());
  const std::string picture = SplashFileName();
  int32_t x = 0;
  int32_t y = 0;
  SplashPosition(x, y);
  EXPECT_EQ(x, (screen_.width - 64) / 2);
  EXPECT_EQ(y, (screen_.height - 32) / 2);

  RefreshSplash();
  EXPECT_TRUE(SplashShown());
  EXPECT_EQ(SplashFileName(), picture);

  DeleteSplash();
  EXPECT_FALSE(SplashShown());
  DeleteSplash();
  RefreshSplash();
  EXPECT_FALSE(SplashShown());
}

// A picture 100 pixels wider than the screen gives (w - (w + 100)) / 2 = -50 on any screen width.
TEST_F(SplashOnDummyDisplay, APictureLargerThanTheScreenStartsOffIt) {
  UseSplashSettings("path=" + dir_.Path() + "\n");
  dir_.Write("splash0.bmp", Bitmap(screen_.width + 100, 8));
  CreateSplash();
  ASSERT_TRUE(SplashShown());
  int32_t x = 0;
  int32_t y = 0;
  SplashPosition(x, y);
  EXPECT_EQ(x, -50);
}

}  // namespace
