/*
 * TTessel01 holds the sample's settings. Light and quality are stored with RegField, while the GL
 * texture names and the scene pointer are registered with RegSkip and RegSkipPtr. The constructor
 * and AfterLoading both run Init, which creates the post-process textures and logs the help text.
 * BeforeSaving frees the scene and the textures. Render rebuilds whichever of them is missing,
 * draws the scene and runs the post-process when the bloom plan asks for it.
 */
#include "module/sample/tessel01_settings.h"

#include <cstdio>
#include <string>

#include "module/base/host_functions.h"
#include "module/base/module_report.h"
#include "module/gl/gl_functions.h"
#include "module/persistence/type_description.h"
#include "module/runtime/mo_module.h"
#include "module/sample/tessel01_bloom.h"
#include "module/sample/tessel01_post_process.h"
#include "module/sample/tessel01_texts.h"

TTessel01::TTessel01()
    : tex_full(0),
      tex_halv(0),
      tex_dark(0),
      tex_bloom(0),
      light(kDefaultLight),
      scene(nullptr),
      quality(kDefaultQuality) {
  // Init generates GL textures, so the GL functions must already be bound when a TTessel01 is
  // made.
  Init();
}

TTessel01::~TTessel01() {
  FreeScene();
  DeleteTextures();
}

void TTessel01::RegisterFields() {
  TTrulyPersistent::RegisterFields();
  RegSkip("tex_full", tex_full, zt::LongWord);
  RegSkip("tex_halv", tex_halv, zt::LongWord);
  RegSkip("tex_dark", tex_dark, zt::LongWord);
  RegSkip("tex_bloom", tex_bloom, zt::LongWord);
  RegField("light", light, zt::Single);
  RegSkipPtr("scene", scene);
  RegField("quality", quality, zt::LongInt);
}

void TTessel01::BeforeSaving() {
  // Render brings both back afterwards: it recreates the scene when scene is nullptr and the
  // textures when tex_full is 0.
  FreeScene();
  DeleteTextures();
}

void TTessel01::AfterLoading() {
  Init();
  // Tells the programmer, and the tests, what a reload carried over.
  char light_text[32];
  // Two decimals, so a light of 1.0 is logged as "1.00".
  std::snprintf(light_text, sizeof light_text, "%.2f", static_cast<double>(light));
  ModuleVerboseLog(u"Tessel01 settings restored: light %0, quality %1", {light_text, quality});
}

void TTessel01::Init() {
  CreateTextures();
  // Logged on every Init, which means after construction and after each load.
  for (std::u16string_view line : kTessel01HelpText) ModuleLogText(std::u16string(line));
}

void TTessel01::CreateTextures() {
  uint32_t names[4] = {};
  gl::GenTextures(4, names);
  tex_full = names[0];
  tex_halv = names[1];
  tex_dark = names[2];
  tex_bloom = names[3];
  // Allocated at kFullTextureSize. Render reallocates them when the screen needs another size.
  AllocatePostTextures(PostTextures(), kFullTextureSize);
}

TPostTextures TTessel01::PostTextures() const {
  return TPostTextures{tex_full, tex_halv, tex_dark};
}

void TTessel01::DeleteTextures() {
  // A tex_full of 0 means there are no textures, so repeated calls, such as BeforeSaving followed
  // by the destructor, delete the names only once.
  if (tex_full == 0 || gl::DeleteTextures == nullptr) return;
  const uint32_t names[4] = {tex_full, tex_halv, tex_dark, tex_bloom};
  gl::DeleteTextures(4, names);
  tex_full = tex_halv = tex_dark = tex_bloom = 0;
}

void TTessel01::FreeScene() {
  delete scene;
  scene = nullptr;
}

void TTessel01::SetQuality(int32_t new_quality) {
  quality = new_quality;
  const std::u16string_view announcement = QualityAnnouncement(quality);
  // Quality is stored as given. An empty announcement logs nothing.
  if (!announcement.empty()) ModuleLogText(std::u16string(announcement));
}

void TTessel01::Render() {
  // Stored back after clamping, so wheel steps past the limit do not accumulate beyond what
  // ClampLight keeps.
  light = ClampLight(light);
  // Built lazily from the module object's base directory, so the first Render after construction
  // or a save makes the scene.
  if (scene == nullptr) scene = new TTessel01Scene(ModuleObject()->f_basedir);
  const TBloomPlan plan = PlanBloom(light, quality);
  scene->Render(plan.brightness);
  if (!plan.post_process) return;

  const int32_t width = hf::ScreenWidth();
  const int32_t height = hf::ScreenHeight();
  // A save without an unload (or a lost context) leaves no textures.
  if (tex_full == 0) CreateTextures();
  const int32_t full_size = FullTextureSizeFor(width, height);
  // Compares the size that the current screen needs with the size tex_full was allocated at, so a
  // change of video mode reallocates the textures.
  if (AllocatedTextureSize(tex_full) != full_size) AllocatePostTextures(PostTextures(), full_size);
  PostProcessFrame(PostTextures(), full_size, width, height, plan);
}
