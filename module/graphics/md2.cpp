/*
 * Loads an MD2 model from a file or a buffer and draws it with immediate-mode OpenGL. Both
 * constructors pass the bytes to ParseMd2 and move the result into the object, so any read or
 * format error leaves the constructor as an exception. Drawing walks the command list and takes
 * each vertex's position from one frame or from a blend of two. A bad frame number or vertex index
 * is logged and drawing goes on.
 */
#include "module/graphics/md2.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "module/base/host_functions.h"
#include "module/base/module_report.h"
#include "module/gl/gl_functions.h"
#include "shared/text_codes.h"

namespace {

std::vector<uint8_t> ReadWholeFile(const std::string& file_name) {
  std::ifstream file(file_name, std::ios::binary);
  // Opening and reading failures throw std::runtime_error naming the file.
  if (!file) throw std::runtime_error("cannot open \"" + file_name + "\"");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  if (file.bad()) throw std::runtime_error("cannot read \"" + file_name + "\"");
  return bytes;
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

TMD2::TMD2(const std::string& name) : file_name(name) {
  // The loading line and its success mark both appear only in debug mode, so they pair up.
  ModuleVerboseLog(u"Loading \"%0\" ... ", {Utf8ToWide(name)});
  const std::vector<uint8_t> bytes = ReadWholeFile(name);
  TakeContents(ParseMd2(bytes.data(), bytes.size()));
  if (ModuleDetailedLog() && hf::AddLogSuccess != nullptr) hf::AddLogSuccess();
}

TMD2::TMD2(const std::string& name, const uint8_t* data, size_t size) : file_name(name) {
  // Parses bytes already in memory, without the log lines.
  TakeContents(ParseMd2(data, size));
}

void TMD2::TakeContents(TMd2Contents contents) {
  header = contents.header;
  commands = std::move(contents.commands);
  frames = std::move(contents.frames);
  frame_names = std::move(contents.frame_names);
  skin_names = std::move(contents.skin_names);
}

int32_t TMD2::FindFrame(const std::string& name) const {
  // Frame names are upper-cased when parsed, so the search ignores ASCII case; a name not found
  // gives 0, the first frame.
  const std::string wanted = UpperCase(name);
  for (size_t i = 0; i < frame_names.size(); ++i) {
    if (frame_names[i] == wanted) return static_cast<int32_t>(i);
  }
  return 0;
}

bool TMD2::HasFrame(int32_t frame) const {
  // Bounds every frame number before frames is indexed.
  return frame >= 0 && static_cast<size_t>(frame) < frames.size();
}

void TMD2::ReportRenderingFailure(int32_t frame_a, int32_t frame_b) const {
  // Drawing goes on: the failure is logged, not raised.
  if (frame_b < 0) {
    ModuleLogText(Format(u"ERROR_MD2_RENDERING_FAILURE",
                         {Utf8ToWide(file_name), frame_a, "(none)", "(none)"}));
  } else {
    ModuleLogText(Format(u"ERROR_MD2_RENDERING_FAILURE",
                         {Utf8ToWide(file_name), frame_a, frame_b, "(none)"}));
  }
}

template <class Position>
void TMD2::DrawCommands(Position position, int32_t frame_a, int32_t frame_b) const {
  for (const TGlCommand& command : commands) {
    gl::Begin(command.kind == gcFan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
    try {
      for (const TGLVertex& vertex : command.vertices) {
        gl::TexCoord2f(vertex.s, 1.0f - vertex.t);
        // The position lookups use at(), so a vertex index past the frame throws
        // std::out_of_range, which is caught below.
        const TMyVertex v = position(vertex.vertex_index);
        // The model's z axis is OpenGL's y axis.
        gl::Vertex3f(v.y, v.z, v.x);
      }
    } catch (const std::exception&) {
      // Only the rest of this command is skipped; End still runs, keeping Begin and End paired.
      ReportRenderingFailure(frame_a, frame_b);
    }
    gl::End();
  }
}

void TMD2::Draw(int32_t frame) const {
  if (!HasFrame(frame)) {
    ReportRenderingFailure(frame, -1);
    return;
  }
  const std::vector<TMyVertex>& vertices = frames[static_cast<size_t>(frame)];
  DrawCommands([&](uint32_t index) { return vertices.at(index); }, frame, -1);
}

void TMD2::DrawBlended(int32_t frame_a, int32_t frame_b, float weight) const {
  if (!HasFrame(frame_a) || !HasFrame(frame_b)) {
    ReportRenderingFailure(frame_a, frame_b);
    return;
  }
  // Clamped to 0 to 1, with NaN taken as 0: a weight of 0.25 between x values of 4 and 8 gives
  // 0.75 × 4 + 0.25 × 8 = 5.
  const float w = std::isnan(weight) ? 0.0f : std::fmin(std::fmax(weight, 0.0f), 1.0f);
  const std::vector<TMyVertex>& a = frames[static_cast<size_t>(frame_a)];
  const std::vector<TMyVertex>& b = frames[static_cast<size_t>(frame_b)];
  DrawCommands(
      [&](uint32_t index) {
        const TMyVertex& p = a.at(index);
        const TMyVertex& q = b.at(index);
        // The normal index is not interpolated; frame a's is kept.
        return TMyVertex{(1 - w) * p.x + w * q.x, (1 - w) * p.y + w * q.y, (1 - w) * p.z + w * q.z,
                         p.normal_index};
      },
      frame_a, frame_b);
}
