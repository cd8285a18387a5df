#include "module/graphics/md2_format.h"

#include <climits>
#include <cstring>
#include <iterator>

namespace {

constexpr int64_t kHeaderSize = sizeof(TMd2Header);
constexpr int64_t kSkinNameSize = 64;
constexpr int64_t kTexCoordSize = 4;
constexpr int64_t kTriangleSize = 12;
constexpr int64_t kFrameNameSize = 16;
constexpr int64_t kFrameHeadSize = 6 * 4 + kFrameNameSize;  // scale, translate, name
constexpr int64_t kCommandVertexSize = 12;

[[noreturn]] void Malformed(const std::string& why) {
  throw EMd2Format("malformed MD2 model: " + why);
}

std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A stretch of the file; the name is a noun phrase, so that every message
// built around it reads the same whichever block it is.
struct TBlock {
  const char* name;
  int64_t offset;
  int64_t length;

  int64_t End() const { return offset + length; }
  std::string Describe() const {
    return std::string(name) + " (" + Count(length, "byte", "bytes") + " from byte " +
           std::to_string(offset) + ")";
  }
};

// An empty block is never read, so its offset may be anything.
void RequireWithin(const TBlock& block, int64_t end, const char* whole) {
  if (block.length == 0) return;
  if (block.offset < 0) {
    Malformed("a negative offset (" + std::to_string(block.offset) + ") for " + block.name);
  }
  if (block.offset > end || block.length > end - block.offset) {
    Malformed(std::string(whole) + " ends at byte " + std::to_string(end) + ", before the end of " +
              block.Describe());
  }
}

// Reads within the file only; every block is checked before it is read.
class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}

  int64_t Size() const { return size_; }

  int32_t Int32(int64_t offset) const {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | data_[offset + i];
    return static_cast<int32_t>(value);
  }
  float Single(int64_t offset) const {
    const uint32_t bits = static_cast<uint32_t>(Int32(offset));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  uint8_t Byte(int64_t offset) const { return data_[offset]; }
  // Text up to the first zero byte of a fixed-size field, upper-cased.
  std::string UpperName(int64_t offset, int64_t length) const {
    std::string name;
    for (int64_t i = 0; i < length && data_[offset + i] != 0; ++i) {
      const char c = static_cast<char>(data_[offset + i]);
      name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return name;
  }

 private:
  const uint8_t* data_;
  int64_t size_;
};

TMd2Header ReadHeader(const TByteReader& in) {
  RequireWithin({"the header", 0, kHeaderSize}, in.Size(), "the file");
  int32_t words[sizeof(TMd2Header) / 4];
  for (size_t i = 0; i < std::size(words); ++i) words[i] = in.Int32(static_cast<int64_t>(i) * 4);
  TMd2Header header;
  std::memcpy(&header, words, sizeof header);
  if (header.ident != kMd2Ident) Malformed("not an MD2 identifier");
  if (header.version != kMd2Version) Malformed("unknown version " + std::to_string(header.version));
  const struct {
    int32_t count;
    const char* what;
  } counts[] = {{header.num_skins, "skins"},
                {header.num_vertices, "vertices"},
                {header.num_tex_coords, "texture coordinates"},
                {header.num_triangles, "triangles"},
                {header.num_gl_commands, "command words"},
                {header.num_frames, "frames"}};
  for (const auto& c : counts) {
    if (c.count < 0) {
      Malformed("a negative number of " + std::string(c.what) + " (" + std::to_string(c.count) +
                ")");
    }
  }
  // The end offset bounds every block; bytes after it are not the model's.
  if (header.ofs_end < kHeaderSize) {
    Malformed("an end offset of " + std::to_string(header.ofs_end) + ", inside the header");
  }
  if (header.ofs_end > in.Size()) {
    Malformed("the file is truncated: " + Count(in.Size(), "byte", "bytes") +
              ", but the header's end offset is " + std::to_string(header.ofs_end));
  }
  return header;
}

// Walks the list up to its closing 0. The header's number of words only
// says whether there is a list: exporters disagree on whether it counts the
// closing 0, and the walk is bounded by the model data anyway.
std::vector<TGlCommand> ReadCommands(const TByteReader& in, const TMd2Header& header,
                                     TBlock& block) {
  std::vector<TGlCommand> commands;
  block = {"the command list", header.ofs_gl_commands, 0};
  if (header.num_gl_commands == 0) return commands;
  if (block.offset < 0) {
    Malformed("a negative offset (" + std::to_string(block.offset) + ") for the command list");
  }
  const int64_t end = header.ofs_end;
  int64_t at = block.offset;
  for (;;) {
    if (at > end - 4) {
      Malformed("the command list from byte " + std::to_string(block.offset) +
                " runs past the end of the model data at byte " + std::to_string(end) +
                " without its closing 0");
    }
    const int32_t count = in.Int32(at);
    at += 4;
    if (count == 0) break;
    const std::string command = "command " + std::to_string(commands.size());
    if (count == INT_MIN) {
      Malformed(command + " has a count out of range (" + std::to_string(count) + ")");
    }
    const int64_t length = count < 0 ? -static_cast<int64_t>(count) : count;
    if (length > (end - at) / kCommandVertexSize) {
      Malformed(command + " (count " + std::to_string(count) + ", " +
                Count(length * kCommandVertexSize, "byte", "bytes") + " from byte " +
                std::to_string(at) + ") runs past the end of the model data at byte " +
                std::to_string(end));
    }
    TGlCommand gl_command{count < 0 ? gcFan : gcStrip, {}};
    gl_command.vertices.reserve(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i, at += kCommandVertexSize) {
      const int32_t index = in.Int32(at + 8);
      if (index < 0 || index >= header.num_vertices) {
        Malformed(command + " uses vertex index " + std::to_string(index) + ", but the model has " +
                  Count(header.num_vertices, "vertex", "vertices"));
      }
      gl_command.vertices.push_back(
          {in.Single(at), 1.0f - in.Single(at + 4), static_cast<uint32_t>(index)});
    }
    commands.push_back(std::move(gl_command));
  }
  block.length = at - block.offset;
  return commands;
}

// Blocks that share bytes mean an offset or count points into other data,
// which would then be read as garbage. The usual tools write every block
// after the one before, so none of their files is refused for this. The
// tables the loader skips take part too: a frame offset into the triangles
// is as wrong as one into the commands.
void RequireApart(const TBlock* blocks, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = i + 1; j < count; ++j) {
      const TBlock& a = blocks[i];
      const TBlock& b = blocks[j];
      if (a.length == 0 || b.length == 0) continue;
      if (a.offset < b.End() && b.offset < a.End()) {
        Malformed("overlap between " + a.Describe() + " and " + b.Describe());
      }
    }
  }
}

std::vector<std::string> ReadSkinNames(const TByteReader& in, const TMd2Header& header) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(header.num_skins));
  for (int64_t i = 0; i < header.num_skins; ++i) {
    names.push_back(in.UpperName(header.ofs_skins + i * kSkinNameSize, kSkinNameSize));
  }
  return names;
}

// Frames step by the header's frame size, which may leave padding after
// each frame's vertices.
void ReadFrames(const TByteReader& in, const TMd2Header& header, TMd2Contents& model) {
  model.frames.resize(static_cast<size_t>(header.num_frames));
  for (int64_t f = 0; f < header.num_frames; ++f) {
    const int64_t at = header.ofs_frames + f * header.frame_size;
    float scale[3], translate[3];
    for (int i = 0; i < 3; ++i) {
      scale[i] = in.Single(at + i * 4);
      translate[i] = in.Single(at + 12 + i * 4);
    }
    model.frame_names.push_back(in.UpperName(at + 24, kFrameNameSize));
    std::vector<TMyVertex>& vertices = model.frames[static_cast<size_t>(f)];
    vertices.resize(static_cast<size_t>(header.num_vertices));
    for (int64_t v = 0; v < header.num_vertices; ++v) {
      const int64_t raw = at + kFrameHeadSize + v * 4;
      vertices[static_cast<size_t>(v)] = {
          in.Byte(raw) * scale[0] + translate[0], in.Byte(raw + 1) * scale[1] + translate[1],
          in.Byte(raw + 2) * scale[2] + translate[2], in.Byte(raw + 3)};
    }
  }
}

}  // namespace

TMd2Contents ParseMd2(const uint8_t* data, size_t size) {
  const TByteReader in(data, size);
  TMd2Contents model;
  model.header = ReadHeader(in);
  const TMd2Header& header = model.header;

  const int64_t frame_need = kFrameHeadSize + int64_t{header.num_vertices} * 4;
  if (header.num_frames > 0 && header.frame_size < frame_need) {
    Malformed("a frame size of " + Count(header.frame_size, "byte", "bytes") + ", less than the " +
              Count(frame_need, "byte", "bytes") + " that a frame of " +
              Count(header.num_vertices, "vertex", "vertices") + " needs");
  }
  // Up to the last frame's vertices: padding after them is never read.
  const int64_t frames_length =
      header.num_frames == 0 ? 0
                             : (header.num_frames - 1) * int64_t{header.frame_size} + frame_need;
  TBlock blocks[] = {
      {"the header", 0, kHeaderSize},
      {"the skin names", header.ofs_skins, header.num_skins * kSkinNameSize},
      {"the texture coordinates", header.ofs_tex_coords, header.num_tex_coords * kTexCoordSize},
      {"the triangles", header.ofs_triangles, header.num_triangles * kTriangleSize},
      {"the frames", header.ofs_frames, frames_length},
      {"the command list", 0, 0},
  };
  TBlock& skins = blocks[1];
  TBlock& frames = blocks[4];
  RequireWithin(skins, header.ofs_end, "the model data");
  RequireWithin(frames, header.ofs_end, "the model data");
  model.commands = ReadCommands(in, header, blocks[5]);
  RequireApart(blocks, std::size(blocks));

  model.skin_names = ReadSkinNames(in, header);
  ReadFrames(in, header, model);
  return model;
}
