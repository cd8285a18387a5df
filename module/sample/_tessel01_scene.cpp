/*
 * TTessel01Scene owns the scene's textures and four MD2 models, all loaded from the content folder
 * under base_dir. The constructor generates every texture name in one call, then loads the flame
 * frames, the skins and the models. If any of these steps fails, it deletes the names and
 * rethrows. Each frame, Render sets the projection and the GL state itself. It then draws the
 * room, the demon, the alpha-tested skull and the blended flame, choosing the flame picture by
 * time. DeleteTextures is shared by the destructor and the failing constructor.
 */
#include "module/sample/_tessel01_scene.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "module/base/host_functions.h"
#include "module/base/module_report.h"
#include "module/gl/gl_functions.h"
#include "module/sample/tessel01_bloom.h"
#include "shared/text_codes.h"

namespace {

// The three skins come first, then one texture per flame frame. The constructor uses names[0..2]
// for the skins and the rest for the flames, in frame order.
constexpr int32_t kTextureCount = 3 + TTessel01Scene::kFlameFrames;

// For example, frame 0 gives "Flame_Red_0.png".
std::string FlameFileName(int32_t frame) {
  return "Flame_Red_" + std::to_string(frame) + ".png";
}

// Frees a decoded picture's container however its loading ends.
class TContainerGuard {
 public:
  explicit TContainerGuard(const std::string& name) : name_(name) {}
  // The call is skipped when the host function is no longer bound, so the guard can end after the
  // module is unbound.
  ~TContainerGuard() {
    if (hf::DeleteContainer != nullptr) hf::DeleteContainer(name_.c_str());
  }
  TContainerGuard(const TContainerGuard&) = delete;
  TContainerGuard& operator=(const TContainerGuard&) = delete;

 private:
  std::string name_;
};

}  // namespace

TTessel01Scene::TTessel01Scene(const std::string& base_dir) : base_dir_(base_dir) {
  // Zero-filled, so any name GenTextures does not set stays 0.
  std::array<uint32_t, kTextureCount> names{};
  gl::GenTextures(kTextureCount, names.data());
  skin_demon_ = names[0];
  skin_skull_ = names[1];
  skin_room_ = names[2];
  std::copy(names.begin() + 3, names.end(), flames_.begin());
  try {
    for (int32_t frame = 0; frame < kFlameFrames; ++frame) {
      LoadTexture(flames_[static_cast<size_t>(frame)], FlameFileName(frame));
    }
    LoadTexture(skin_demon_, "Skindemon.png");
    LoadTexture(skin_skull_, "lostsoul_Skin.png");
    LoadTexture(skin_room_, "005roche.png");
    skull_ = std::make_unique<TMD2>(base_dir_ + "content/lostsoul.MD2");
    flame_ = std::make_unique<TMD2>(base_dir_ + "content/lostsoul_flame.MD2");
    demon_ = std::make_unique<TMD2>(base_dir_ + "content/pinky.MD2");
    room_ = std::make_unique<TMD2>(base_dir_ + "content/box.MD2");
  } catch (...) {
    // The destructor does not run for a half-made scene.
    DeleteTextures();
    // Members that were already constructed, such as the models, are destroyed by the language.
    // The GL texture names are not, which is why DeleteTextures runs first.
    throw;
  }
}

TTessel01Scene::~TTessel01Scene() {
  DeleteTextures();
}

void TTessel01Scene::DeleteTextures() {
  // The names stay as they are when nothing is bound to delete them with.
  if (gl::DeleteTextures == nullptr) return;  // the module is unbound already
  // One list in the constructor's order, so a single call frees all kTextureCount names.
  std::vector<uint32_t> names = {skin_demon_, skin_skull_, skin_room_};
  names.insert(names.end(), flames_.begin(), flames_.end());
  gl::DeleteTextures(static_cast<int32_t>(names.size()), names.data());
  // Zeroed so that a second call deletes only names 0, which GL ignores.
  skin_demon_ = skin_skull_ = skin_room_ = 0;
  flames_.fill(0);
}

void TTessel01Scene::LoadTexture(uint32_t name, const std::string& file_name) const {
  const std::string path = base_dir_ + "content/" + file_name;
  if (ModuleDetailedLog()) ModuleLogText(u"Loading \"" + Utf8ToWide(path) + u"\" ... ");
  // The container is named by the path with "$" in front. The guard below deletes it under the
  // same name.
  const std::string container = "$" + path;
  int32_t size = 0;
  hf::LoadContainer(container.c_str(), path.c_str(), &size);
  // The guard is made right after LoadContainer, so the container is freed on every later exit,
  // including an exception from decoding.
  TContainerGuard guard(container);
  int32_t width = 0, height = 0, mode = 0;
  hf::StartDecodingPicture(container.c_str(), &width, &height, &mode);
  // Im_RGBA maps to GL_RGBA; any other mode is uploaded as GL_RGB.
  const int32_t format = mode == Im_RGBA ? GL_RGBA : GL_RGB;
  // The size is computed in size_t, so a large picture cannot overflow int32_t. For example, with
  // 4 bytes per pixel, 256 x 256 gives 262144 bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) *
                              static_cast<size_t>(BytesPerPixel(static_cast<TImageMode>(mode))));
  hf::FinishDecodingPicture(pixels.data());
  gl::BindTexture(GL_TEXTURE_2D, name);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows of RGB pictures need not be whole words.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, static_cast<GLenum>(format),
                 GL_UNSIGNED_BYTE, pixels.data());
  // Completes the log line opened above, under the same detailed-log condition.
  if (ModuleDetailedLog()) hf::AddLogSuccess();
}

void TTessel01Scene::Render(float brightness) {
  // Takes the size and the clock from the host. The other overload lets a caller supply its own
  // view.
  Render(brightness,
         TSceneView{hf::ScreenWidth(), hf::ScreenHeight(), hf::MillisecondsSinceStart()});
}

void TTessel01Scene::Render(float brightness, const TSceneView& view) {
  try {
    gl::Viewport(0, 0, view.width, view.height);
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadIdentity();
    // A 4:3 frustum whatever the window, as the scene was laid out for.
    const double f = std::tan(0.7853975);
    // The depth range runs from 1 to 500. The horizontal half-width is 4/3 of the vertical one.
    gl::Frustum(-f * 4 / 3, f * 4 / 3, -f, f, 1, 500);
    // Applied to the projection matrix, so it shifts every object, whatever the modelview resets
    // below do.
    gl::Translatef(0, -50, -100);
    gl::MatrixMode(GL_MODELVIEW);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_ALPHA_TEST);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Others (the console, the post-process) change it between frames.
    gl::Enable(GL_TEXTURE_2D);

    const int32_t flame_frame = FlameFrameAt(view.milliseconds);
    const float angle = SceneAngleAt(view.milliseconds);
    const TSceneColours colours = SceneColours(brightness);

    // The modelview is reset every frame. The rotation that follows turns every model drawn after
    // it about the Y axis.
    gl::LoadIdentity();
    gl::Color3f(brightness, brightness, brightness);
    gl::BindTexture(GL_TEXTURE_2D, skin_room_);
    gl::Rotatef(angle, 0, 1, 0);

    gl::PushMatrix();
    gl::Scalef(2, 2, 2);
    // The room is drawn with GL_ALWAYS, so it never fails the depth test, and then GL_LEQUAL is
    // restored for the rest. The demon skin is bound before PopMatrix, because texture bindings
    // are not on the matrix stack.
    gl::DepthFunc(GL_ALWAYS);
    room_->Draw(0);
    gl::DepthFunc(GL_LEQUAL);
    gl::BindTexture(GL_TEXTURE_2D, skin_demon_);
    gl::PopMatrix();

    gl::PushMatrix();
    gl::Translatef(0, 0, -30);
    gl::Scalef(0.5f, 0.5f, 0.5f);
    demon_->Draw(0);
    gl::PopMatrix();

    // There is no PushMatrix here, so the flame drawn last shares the skull's transform.
    gl::Translatef(0, 50, 30);
    gl::Rotatef(-180, 0, 1, 0);
    gl::Scalef(0.8f, 0.8f, 0.8f);
    gl::Enable(GL_ALPHA_TEST);
    // Skull texels with alpha 0.5 or less are not drawn.
    gl::AlphaFunc(GL_GREATER, 0.5f);
    gl::Color3f(colours.skull, colours.skull, colours.skull);
    gl::BindTexture(GL_TEXTURE_2D, skin_skull_);
    skull_->Draw(0);

    gl::Enable(GL_BLEND);
    // The flame is blended, and the alpha test is lowered so that only fully transparent texels
    // are dropped.
    gl::AlphaFunc(GL_GREATER, 0);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Color3f(colours.flame, colours.flame, colours.flame);
    gl::BindTexture(GL_TEXTURE_2D, flames_[static_cast<size_t>(flame_frame)]);
    flame_->Draw(0);
  } catch (...) {
    // Any exception from the GL calls or the models is reported as a fatal error with this text.
    ModuleFatalErrorInContext(u"Scene render crashed");
  }
}
