// The console overlay in a real context: whatever it draws, the module's
// next frame starts from the state the module left.
#include <gtest/gtest.h>

#include <array>

#include "gl_context/gl_context_fixture.h"
#include "host/console/cl_console.h"
#include "module/gl/gl_functions.h"

namespace {

using ConsoleOverlayTest = gl_context_testing::GlContextFixture<64>;

// The state a module's frame set up and relies on in its next frame.
struct TModuleState {
  std::array<GLint, 4> viewport{};
  std::array<GLfloat, 16> projection{};
  std::array<GLfloat, 16> modelview{};
  std::array<GLfloat, 4> colour{};
  GLint matrix_mode = 0;
  GLint texture = 0;
  GLint unpack_alignment = 0;
  GLint blend_source = 0;
  std::array<GLboolean, 6> enabled{};

  static TModuleState Read() {
    TModuleState s;
    gl::GetIntegerv(GL_VIEWPORT, s.viewport.data());
    gl::GetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    gl::GetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
    gl::GetFloatv(GL_CURRENT_COLOR, s.colour.data());
    gl::GetIntegerv(GL_MATRIX_MODE, &s.matrix_mode);
    gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    gl::GetIntegerv(GL_UNPACK_ALIGNMENT, &s.unpack_alignment);
    gl::GetIntegerv(GL_BLEND_SRC, &s.blend_source);
    const GLenum capabilities[] = {GL_TEXTURE_2D, GL_BLEND,     GL_ALPHA_TEST,
                                   GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING};
    for (size_t i = 0; i < s.enabled.size(); ++i) s.enabled[i] = gl::IsEnabled(capabilities[i]);
    return s;
  }
  bool operator==(const TModuleState&) const = default;
};

// A module's own setting: untextured, unblended, depth-tested and lit
// nothing, in a viewport and projection of its own.
void SetModuleState(GLuint texture) {
  gl::Disable(GL_TEXTURE_2D);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_ALPHA_TEST);
  gl::Enable(GL_DEPTH_TEST);
  gl::Enable(GL_CULL_FACE);
  gl::Disable(GL_LIGHTING);
  gl::BlendFunc(GL_ONE, GL_ZERO);
  gl::Viewport(0, 0, 32, 32);
  gl::MatrixMode(GL_PROJECTION);
  gl::LoadIdentity();
  gl::Ortho(-1, 1, -1, 1, -1, 1);
  gl::MatrixMode(GL_MODELVIEW);
  gl::LoadIdentity();
  gl::Translatef(0.25f, 0, 0);
  gl::Color4f(0.2f, 0.4f, 0.6f, 1);
  gl::BindTexture(GL_TEXTURE_2D, texture);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

TEST_F(ConsoleOverlayTest, TheOverlayLeavesTheModulesStateAsItFoundIt) {
  GLuint texture = 0;
  gl::GenTextures(1, &texture);
  struct TCase {
    const char* what;
    bool crash;
  };
  for (const TCase& c : {TCase{"new lines", false}, TCase{"crash screen", true}}) {
    SCOPED_TRACE(c.what);
    SetModuleState(texture);
    const TModuleState before = TModuleState::Read();
    TConsole console;
    console.Create();
    console.AddLine("a line the overlay shows\n\r");
    console.Draw(kSize, kSize, c.crash);
    EXPECT_TRUE(TModuleState::Read() == before);
    EXPECT_EQ(gl::GetError(), static_cast<GLenum>(GL_NO_ERROR));

    // What the user sees: the module's first untextured quad is drawn.
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    gl::Color3f(1, 0, 0);
    gl::Begin(GL_QUADS);
    gl::Vertex2f(-1, -1);
    gl::Vertex2f(1, -1);
    gl::Vertex2f(1, 1);
    gl::Vertex2f(-1, 1);
    gl::End();
    gl::Finish();
    GLubyte pixel[4] = {};
    gl::ReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
  }
  gl::DeleteTextures(1, &texture);
}

}  // namespace
