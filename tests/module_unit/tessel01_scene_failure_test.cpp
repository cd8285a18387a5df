// The sample's scene when things go wrong: a failure while drawing is
// reported as the scene's render having crashed, and a scene whose content
// cannot be read fails whole without keeping texture names.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "module/gl/gl_binding.h"
#include "module/gl/gl_functions.h"
#include "module/sample/_tessel01_scene.h"
#include "support/fake_texture_host.h"
#include "support/persistence_harness.h"

namespace {

using texturetest::TFakeTextureHost;

// The eleven pictures the scene reads from content/: eight flame frames and three skins. Their
// count is the 11 live texture names expected after construction.
const char* const kSkins[] = {"Flame_Red_0.png",   "Flame_Red_1.png", "Flame_Red_2.png",
                              "Flame_Red_3.png",   "Flame_Red_4.png", "Flame_Red_5.png",
                              "Flame_Red_6.png",   "Flame_Red_7.png", "Skindemon.png",
                              "lostsoul_Skin.png", "005roche.png"};

// A function-local static, so that the captureless lambdas stored in gl::GenTextures and
// gl::DeleteTextures can reach it. It holds every name generated and not yet deleted.
std::set<GLuint>& LiveNames() {
  static std::set<GLuint> names;
  return names;
}

class Tessel01SceneFailureTest : public persistence_test::TPersistenceTest {
 protected:
  void SetUp() override {
    TPersistenceTest::SetUp();
    TFakeTextureHost::Bind();
    LiveNames().clear();
    gl::GenTextures = [](GLsizei count, GLuint* names) {
      // The static counter carries over from test to test, so names are never reused; only the set
      // of live names is cleared in each SetUp.
      static GLuint next = 1;
      for (GLsizei i = 0; i < count; ++i) LiveNames().insert(names[i] = next++);
    };
    gl::DeleteTextures = [](GLsizei count, const GLuint* names) {
      for (GLsizei i = 0; i < count; ++i) LiveNames().erase(names[i]);
    };
    // The skins are one-pixel pictures; the models are the generated ones.
    for (const char* skin : kSkins) {
      TFakeTextureHost::Get().pictures[BaseDir() + "content/" + skin] = {1, 1, Im_RGB, {9, 9, 9}};
    }
  }
  void TearDown() override {
    TPersistenceTest::TearDown();
    hf::UnbindAll();
    gl::ClearGL();
  }
  static std::string BaseDir() {
    // ZOK_CONTENT_PATH ends in "content/". BaseDir cuts that suffix off, so a scene given
    // BaseDir() looks for its pictures under content/ again.
    const std::string content = ZOK_CONTENT_PATH;  // ".../content/"
    return content.substr(0, content.size() - std::string("content/").size());
  }
};

TEST_F(Tessel01SceneFailureTest, AFailingDrawIsReportedAsTheSceneRenderCrashing) {
  TTessel01Scene scene(BaseDir());
  EXPECT_EQ(LiveNames().size(), 11u);
  // The first GL call of Render now throws, standing in for a lost context; the report must still
  // name the scene's render as what crashed.
  gl::Viewport = [](GLint, GLint, GLsizei, GLsizei) { throw std::runtime_error("lost context"); };
  const std::string report = persistence_test::FatalTextOf([&] {
    scene.Render(0.5f, TSceneView{800, 600, 0});
  });
  EXPECT_NE(report.find("Scene render crashed"), std::string::npos) << report;
}

TEST_F(Tessel01SceneFailureTest, MissingContentKeepsNoTextureNames) {
  // With one picture gone, construction must throw, and the names already generated for the
  // pictures read before it must all be deleted again.
  TFakeTextureHost::Get().pictures.erase(BaseDir() + "content/005roche.png");
  EXPECT_ANY_THROW(TTessel01Scene scene(BaseDir()));
  EXPECT_TRUE(LiveNames().empty());

  // Every skin there, but no models.
  const std::string elsewhere = BaseDir() + "no-models/";
  for (const char* skin : kSkins) {
    TFakeTextureHost::Get().pictures[elsewhere + "content/" + skin] = {1, 1, Im_RGB, {9, 9, 9}};
  }
  EXPECT_ANY_THROW(TTessel01Scene scene(elsewhere));
  EXPECT_TRUE(LiveNames().empty());
}

TEST_F(Tessel01SceneFailureTest, TheSceneDeletesItsTexturesWhenFreed) {
  { TTessel01Scene scene(BaseDir()); }
  EXPECT_TRUE(LiveNames().empty());
}

}  // namespace
