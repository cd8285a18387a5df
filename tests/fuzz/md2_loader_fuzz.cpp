// The MD2 loader on arbitrary bytes: a malformed file must end in
// EMd2Format, never in a read outside the buffer, and an accepted one must
// hold what its header promises.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/graphics/md2_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly size bytes, so that the sanitizer sees any overread.
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    const TMd2Contents model = ParseMd2(bytes.data(), bytes.size());
    const TMd2Header& header = model.header;
    if (header.ofs_end > static_cast<int64_t>(size)) __builtin_trap();
    if (header.num_gl_commands == 0 && !model.commands.empty()) __builtin_trap();
    if (model.frames.size() != static_cast<size_t>(header.num_frames) ||
        model.frame_names.size() != model.frames.size() ||
        model.skin_names.size() != static_cast<size_t>(header.num_skins)) {
      __builtin_trap();
    }
    for (const auto& frame : model.frames) {
      if (frame.size() != static_cast<size_t>(header.num_vertices)) __builtin_trap();
    }
    for (const TGlCommand& command : model.commands) {
      for (const TGLVertex& vertex : command.vertices) {
        if (vertex.vertex_index >= static_cast<uint32_t>(header.num_vertices)) __builtin_trap();
      }
    }
  } catch (const EMd2Format&) {
  }
  return 0;
}
