// The sample's brightness and bloom arithmetic, and its log texts.
#include "module/sample/tessel01_bloom.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "module/sample/tessel01_texts.h"

namespace {

// One row of the plan table: a name for the test, a light level and a quality, and the whole
// TBloomPlan that PlanBloom must return once the light has gone through ClampLight.
struct TPlanCase {
  const char* name;
  float light;  // as the keys left it, before the frame clamps it
  // Passed on unclamped, so the rows with quality 0 and 4 check values outside the three that
  // QualityAnnouncement names; both expect zero passes in each stage.
  int32_t quality;
  TBloomPlan expected;
};

// Googletest finds this overload by argument-dependent lookup, because it shares the anonymous
// namespace with TPlanCase, and uses it to print a parameter in failure messages; printing the
// name keeps those messages short and readable.
void PrintTo(const TPlanCase& plan_case, std::ostream* out) {
  *out << plan_case.name;
}

// brightness, post-process, passes, glow intensity, glow weight, base offset
const TPlanCase kPlanCases[] = {
    {"space: light 1", 1.0f, 3, {1.0f, false, 5, 5, 0.0f, 0.0f, 0.0f}},
    {"just inside 1", 1.009f, 3, {1.018f, false, 5, 5, 1.0f, 0.000081f, 0.000081f}},
    {"just outside 1", 0.985f, 3, {0.971714f, true, 5, 5, 0.0018f, 0.000225f, 0.000225f}},
    {"default", 0.5f, 3, {0.2875f, true, 5, 5, 2.0f, 0.25f, 0.25f}},
    {"bright", 3.0f, 3, {1.7f, true, 5, 5, 3.0f / 1.7f, 4.0f, 1.0f}},
    {"below the lowest", 0.05f, 3, {0.088f, true, 5, 5, 5.12f, 0.64f, 0.64f}},
    {"above the highest", 9.0f, 3, {1.7f, true, 5, 5, 7.0f / 1.7f, 36.0f, 1.0f}},
    {"slightly over 1", 1.5f, 1, {1.7f, true, 1, 4, 1.0f, 0.25f, 0.25f}},
    {"quality 1", 0.5f, 1, {0.2875f, true, 1, 4, 2.0f, 0.25f, 0.25f}},
    {"quality 2", 0.5f, 2, {0.2875f, true, 3, 5, 2.0f, 0.25f, 0.25f}},
    {"quality 0", 0.5f, 0, {0.2875f, true, 0, 0, 2.0f, 0.25f, 0.25f}},
    {"quality 4", 0.5f, 4, {0.2875f, true, 0, 0, 2.0f, 0.25f, 0.25f}},
};

class BloomPlanTest : public testing::TestWithParam<TPlanCase> {};

TEST_P(BloomPlanTest, FollowsLightAndQuality) {
  const TPlanCase& plan_case = GetParam();
  // The light is clamped first, as the frame clamps it, so the "below the lowest" (0.05) and
  // "above the highest" (9.0) rows test what PlanBloom makes of the clamped values.
  const TBloomPlan plan = PlanBloom(ClampLight(plan_case.light), plan_case.quality);
  const TBloomPlan& expected = plan_case.expected;
  // The float fields are compared within 1e-5 because expected values such as 0.971714 are
  // rounded; the flag and the pass counts must match exactly.
  EXPECT_NEAR(plan.brightness, expected.brightness, 1e-5);
  EXPECT_EQ(plan.post_process, expected.post_process);
  EXPECT_EQ(plan.first_passes, expected.first_passes);
  EXPECT_EQ(plan.second_passes, expected.second_passes);
  EXPECT_NEAR(plan.glow_intensity, expected.glow_intensity, 1e-5);
  EXPECT_NEAR(plan.glow_weight, expected.glow_weight, 1e-5);
  EXPECT_NEAR(plan.base_offset, expected.base_offset, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Lights, BloomPlanTest, testing::ValuesIn(kPlanCases),
                         [](const testing::TestParamInfo<TPlanCase>& param_info) {
                           // Googletest accepts only letters, digits and underscores in test
                           // names, so every other character becomes '_': "space: light 1" turns
                           // into "space__light_1".
                           std::string name = param_info.param.name;
                           for (char& c : name) {
                             // The cast to unsigned char keeps a negative char from reaching
                             // std::isalnum, where it would be undefined behaviour.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The edges: 0.19 is raised to the lowest light, 0.2 and 7.0 pass through unchanged, and 7.01 is
// lowered to the highest. Minus infinity goes to the lowest, while NaN goes to the default light
// rather than to either bound.
TEST(BloomLightTest, IsClampedToItsRangeAndNeverNaN) {
  EXPECT_FLOAT_EQ(ClampLight(0.19f), kLowestLight);
  EXPECT_FLOAT_EQ(ClampLight(0.2f), 0.2f);
  EXPECT_FLOAT_EQ(ClampLight(7.0f), 7.0f);
  EXPECT_FLOAT_EQ(ClampLight(7.01f), kHighestLight);
  EXPECT_FLOAT_EQ(ClampLight(-std::numeric_limits<float>::infinity()), kLowestLight);
  EXPECT_FLOAT_EQ(ClampLight(std::numeric_limits<float>::quiet_NaN()), kDefaultLight);
}

// Each row is a pass number, the pass count and the expected texel shift. The count changes the
// result: pass 1 of 2 shifts by (-1,-1), pass 1 of 5 stays at (0,0), and pass 6 of 9 also stays at
// (0,0).
TEST(BloomBlurTest, PassesShiftByOneTexelInTurn) {
  struct {
    int32_t pass, passes, x, y;
  } const cases[] = {
      {1, 1, 0, 0},   {1, 5, 0, 0},  {1, 2, -1, -1}, {2, 2, 1, 1}, {2, 5, 1, 1},
      {3, 5, -1, -1}, {4, 5, 1, -1}, {5, 5, -1, 1},  {6, 9, 0, 0},
  };
  for (const auto& c : cases) {
    const TTexelShift shift = BlurPassShift(c.pass, c.passes);
    EXPECT_EQ(shift.x, c.x) << "pass " << c.pass << " of " << c.passes;
    EXPECT_EQ(shift.y, c.y) << "pass " << c.pass << " of " << c.passes;
  }
}

// The rows cover brightness 0, the default plan's 0.2875, 1 and the top value 1.7. Flame stays at
// 1 up to brightness 1 and falls only above it, while skull rises from 0.5 at zero to 1 at
// brightness 1.
TEST(BloomSceneTest, SkullAndFlameColoursFollowBrightness) {
  struct {
    float brightness, flame, skull;
  } const cases[] = {
      {0.2875f, 1.0f, 0.64375f}, {0.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, {1.7f, 0.766965f, 1.0f}};
  for (const auto& c : cases) {
    const TSceneColours colours = SceneColours(c.brightness);
    EXPECT_NEAR(colours.flame, c.flame, 1e-5) << c.brightness;
    EXPECT_NEAR(colours.skull, c.skull, 1e-5) << c.brightness;
  }
}

// The rows fit this pattern: the frame is the whole tenths of a second modulo 8 (799 gives 7, 800
// gives 0), and the angle is milliseconds / 100, wrapped at 360 (36000 gives 0, 360050 gives 0.5).
// At -150 the frame wraps to 7 but the angle stays negative, and INT64_MAX must still give a frame
// in range.
TEST(BloomSceneTest, FlameRunsAtTenFramesASecondAndTheSceneTurns) {
  struct {
    int64_t milliseconds;
    int32_t frame;
    float angle;
  } const cases[] = {
      {0, 0, 0.0f},      {99, 0, 0.99f},   {100, 1, 1.0f},
      {799, 7, 7.99f},   {800, 0, 8.0f},   {36000, 0, 0.0f},
      {360050, 0, 0.5f}, {-150, 7, -1.5f}, {INT64_MAX, 6, 198.07f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FlameFrameAt(c.milliseconds), c.frame) << c.milliseconds;
    // Checked on every row so that a negative time can never produce a negative frame index, as a
    // plain % on a negative value would.
    EXPECT_GE(FlameFrameAt(c.milliseconds), 0);
    EXPECT_NEAR(SceneAngleAt(c.milliseconds), c.angle, 1e-3) << c.milliseconds;
  }
}

// The rows show the smallest power of two, never below 1024, that covers the larger side: 1025
// gives 2048 and 3000 gives 4096. A width of INT_MAX stops at 1 << 30, and an empty 0 x 0 window
// still gets 1024.
TEST(BloomTextureTest, FullCopyHoldsTheWholeWindow) {
  struct {
    int32_t width, height, size;
  } const cases[] = {{640, 480, 1024},      {800, 600, 1024},   {1024, 1024, 1024},
                     {1025, 768, 2048},     {1280, 1024, 2048}, {800, 3000, 4096},
                     {INT_MAX, 1, 1 << 30}, {0, 0, 1024}};
  for (const auto& c : cases) {
    EXPECT_EQ(FullTextureSizeFor(c.width, c.height), c.size) << c.width << " x " << c.height;
  }
}

TEST(Tessel01TextsTest, HelpTextKeepsItsFramingLines) {
  ASSERT_EQ(kTessel01HelpText.size(), 17u);
  EXPECT_EQ(kTessel01HelpText[0], u" ");
  EXPECT_EQ(kTessel01HelpText[13], u"  ");
  EXPECT_EQ(kTessel01HelpText[1], kTessel01HelpText[16]);
  EXPECT_EQ(kTessel01HelpText[2], u"  \"~\" - включает/выключает консоль сообщений");
  EXPECT_EQ(kTessel01HelpText[10], u"  \"4\"..\"6\" - переключают качество заблюривания");
}

// Only qualities 1 to 3 have a text. Qualities 0 and 4, which the plan table gives zero passes,
// get an empty string.
TEST(Tessel01TextsTest, AnnouncesOnlyTheThreeQualities) {
  EXPECT_EQ(QualityAnnouncement(1), u"Качество заблюривания: НИЗКОЕ");
  EXPECT_EQ(QualityAnnouncement(2), u"Качество заблюривания: СРЕДНЕЕ");
  EXPECT_EQ(QualityAnnouncement(3), u"Качество заблюривания: ВЫСОКОЕ");
  EXPECT_TRUE(QualityAnnouncement(0).empty());
  EXPECT_TRUE(QualityAnnouncement(4).empty());
}

}  // namespace
