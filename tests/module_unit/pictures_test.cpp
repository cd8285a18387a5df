// TImage: decoding through the host, grey conversion and channel reads.
#include <gtest/gtest.h>

#include "module/graphics/mo_pictures.h"
#include "support/fake_texture_host.h"

namespace {

using texturetest::TFakeTextureHost;

class PicturesTest : public ::testing::Test {
 protected:
  // Binds the fake texture host before each test and unbinds everything after it, so the host's
  // recorded calls and pictures belong to one test.
  void SetUp() override { TFakeTextureHost::Bind(); }
  void TearDown() override { hf::UnbindAll(); }
  TFakeTextureHost& Host() { return TFakeTextureHost::Get(); }
};

// A plain file name is loaded into the scratch container "$ct", decoded from there, and the
// container is deleted. A name starting with "$" is decoded in place, with no load or delete.
TEST_F(PicturesTest, AFileIsDecodedThroughTheScratchContainerAndAPreloadedOneDirectly) {
  Host().pictures["wall.png"] = {2, 1, Im_RGB, {1, 2, 3, 4, 5, 6}};
  Host().pictures["$shared"] = {1, 1, Im_Gray, {9}};
  const TImage file("wall.png");
  EXPECT_EQ(file.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Host().calls,
            (std::vector<std::string>{"LoadContainer $ct wall.png", "StartDecodingPicture $ct",
                                      "DeleteContainer $ct"}));
  // Clearing the log makes the next expectation see only the preloaded picture's calls.
  Host().calls.clear();
  const TImage preloaded("$shared");
  EXPECT_EQ(preloaded.mode, Im_Gray);
  EXPECT_EQ(Host().calls, std::vector<std::string>{"StartDecodingPicture $shared"});
}

TEST_F(PicturesTest, ConvertToGrayRoundsHalvesToEven) {
  struct TCase {
    uint8_t r, g, b, gray;
  };
  // The expected values follow grey = 0.3R + 0.5G + 0.2B, with halves rounded to even: 0.3·255 =
  // 76.5 gives 76, 0.5·3 = 1.5 gives 2, and 0.5·1 = 0.5 gives 0.
  const TCase cases[] = {
      {0, 255, 0, 128},                                         // 127.5
      {0, 0, 255, 51},  {255, 255, 255, 255}, {255, 0, 0, 76},  // 76.5
      {0, 1, 0, 0},                                             // 0.5
      {0, 3, 0, 2},                                             // 1.5
      {1, 0, 0, 0},     {0, 0, 3, 1},         {10, 20, 30, 19},
  };
  for (TImageMode mode : {Im_RGB, Im_RGBA}) {
    const int32_t step = BytesPerPixel(mode);
    TImage picture(static_cast<int32_t>(std::size(cases)), 1, mode);
    for (size_t i = 0; i < std::size(cases); ++i) {
      picture.pixels[i * step] = cases[i].r;
      picture.pixels[i * step + 1] = cases[i].g;
      picture.pixels[i * step + 2] = cases[i].b;
      // An alpha byte of 77 sits between pixels, so the grey values show that alpha is skipped and
      // does not affect the result.
      if (mode == Im_RGBA) picture.pixels[i * step + 3] = 77;
    }
    picture.ConvertToGray();
    EXPECT_EQ(picture.mode, Im_Gray);
    ASSERT_EQ(picture.pixels.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(picture.pixels[i], cases[i].gray)
          << int(cases[i].r) << "," << int(cases[i].g) << "," << int(cases[i].b);
    }
  }
  // A picture that is already grey keeps its bytes.
  TImage gray(1, 1, Im_Gray);
  gray.pixels[0] = 33;
  gray.ConvertToGray();
  EXPECT_EQ(gray.pixels, std::vector<uint8_t>{33});
}

TEST_F(PicturesTest, ChannelsFollowTheModeAndTheTopRowComesFirst) {
  TImage rgba(2, 2, Im_RGBA);
  // Each byte holds its own index, so Red(1,0) = 4 shows x moves first within a row, and Blue(0,1)
  // = (2·1+0)·4+2 = 10 shows that row 1 follows row 0.
  for (size_t i = 0; i < rgba.pixels.size(); ++i) rgba.pixels[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(rgba.Red(1, 0), 4);
  EXPECT_EQ(rgba.Blue(0, 1), 10);
  EXPECT_EQ(rgba.Alpha(1, 1), 15);
  TImage rgb(1, 1, Im_RGB);
  rgb.pixels = {10, 20, 30};
  EXPECT_EQ(rgb.Green(0, 0), 20);
  // Modes without alpha read 255 for it, and grey answers its single value for red, green and
  // blue.
  EXPECT_EQ(rgb.Alpha(0, 0), 255);
  TImage gray(1, 1, Im_Gray);
  gray.pixels = {42};
  EXPECT_EQ(gray.Red(0, 0), 42);
  EXPECT_EQ(gray.Green(0, 0), 42);
  EXPECT_EQ(gray.Blue(0, 0), 42);
  EXPECT_EQ(gray.Alpha(0, 0), 255);
  // Coordinates outside the picture, negative ones included, throw std::out_of_range.
  EXPECT_THROW(gray.Red(1, 0), std::out_of_range);
  EXPECT_THROW(rgb.Alpha(0, -1), std::out_of_range);
}

}  // namespace
