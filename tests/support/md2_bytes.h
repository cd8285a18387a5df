// Small MD2 files built in memory for the loader tests: a header that
// points at skins, texture coordinates, triangles, commands and frames laid
// out one after the other. The layout options make the variants real files
// show: padded frames, the usual tools' order, trailing bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace md2test {

struct TFrame {
  std::string name;
  float scale[3] = {1, 1, 1};
  float translate[3] = {0, 0, 0};
  std::vector<uint8_t> raw;  // four bytes a vertex: x, y, z, normal index
};

struct TCommandVertex {
  float s, t;
  int32_t index;
};

// One command: the count as the file stores it and its vertices.
struct TCommand {
  int32_t count;
  std::vector<TCommandVertex> vertices;
};

struct TModel {
  int32_t vertex_count = 3;
  std::vector<std::string> skins;
  std::vector<TCommand> commands;  // the closing 0 is added
  std::vector<TFrame> frames;

  // Bytes after each frame's vertices, counted in the frame size; filled
  // with kPaddingByte so that a frame read from the wrong place shows.
  int32_t frame_padding = 0;
  // Zero-filled tables the loader does not read but must not overlap.
  int32_t tex_coord_count = 0;
  int32_t triangle_count = 0;
  // The usual tools' order, frames before commands; otherwise commands first.
  bool commands_last = false;
  // The header's number of command words; by default the words written,
  // closing 0 included.
  std::optional<int32_t> command_words;
  // Bytes after the end offset, which stays where the model data ends.
  int32_t trailing_bytes = 0;
};

constexpr uint8_t kPaddingByte = 0xA5;
constexpr size_t kHeaderSize = 68;

// Header word positions, for tests that break one field.
enum THeaderWord {
  kIdent = 0,
  kVersion = 1,
  kSkinWidth = 2,
  kSkinHeight = 3,
  kFrameSize = 4,
  kNumSkins = 5,
  kNumVertices = 6,
  kNumTexCoords = 7,
  kNumTriangles = 8,
  kNumCommandWords = 9,
  kNumFrames = 10,
  kOfsSkins = 11,
  kOfsTexCoords = 12,
  kOfsTriangles = 13,
  kOfsFrames = 14,
  kOfsCommands = 15,
  kOfsEnd = 16,
};

inline void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
}
inline void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
  bytes.resize(bytes.size() + 4);
  PutWord(bytes, bytes.size() - 4, word);
}
inline void AppendSingle(std::vector<uint8_t>& bytes, float value) {
  uint32_t word;
  std::memcpy(&word, &value, 4);
  AppendWord(bytes, word);
}
inline void AppendText(std::vector<uint8_t>& bytes, const std::string& text, size_t size) {
  std::vector<uint8_t> field(size, 0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), size));
  bytes.insert(bytes.end(), field.begin(), field.end());
}
inline void SetHeaderWord(std::vector<uint8_t>& bytes, THeaderWord word, int32_t value) {
  PutWord(bytes, static_cast<size_t>(word) * 4, static_cast<uint32_t>(value));
}
inline int32_t HeaderWord(const std::vector<uint8_t>& bytes, THeaderWord word) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[static_cast<size_t>(word) * 4 + i];
  return static_cast<int32_t>(value);
}

inline std::vector<uint8_t> Build(const TModel& model) {
  std::vector<uint8_t> bytes(kHeaderSize, 0);
  const auto here = [&] { return static_cast<int32_t>(bytes.size()); };
  SetHeaderWord(bytes, kIdent, 0x32504449);
  SetHeaderWord(bytes, kVersion, 8);
  SetHeaderWord(bytes, kSkinWidth, 64);
  SetHeaderWord(bytes, kSkinHeight, 64);
  SetHeaderWord(bytes, kFrameSize, 40 + 4 * model.vertex_count + model.frame_padding);
  SetHeaderWord(bytes, kNumSkins, static_cast<int32_t>(model.skins.size()));
  SetHeaderWord(bytes, kNumVertices, model.vertex_count);
  SetHeaderWord(bytes, kNumTexCoords, model.tex_coord_count);
  SetHeaderWord(bytes, kNumTriangles, model.triangle_count);
  SetHeaderWord(bytes, kNumFrames, static_cast<int32_t>(model.frames.size()));

  SetHeaderWord(bytes, kOfsSkins, here());
  for (const std::string& skin : model.skins) AppendText(bytes, skin, 64);
  SetHeaderWord(bytes, kOfsTexCoords, here());
  bytes.resize(bytes.size() + 4 * static_cast<size_t>(model.tex_coord_count), 0);
  SetHeaderWord(bytes, kOfsTriangles, here());
  bytes.resize(bytes.size() + 12 * static_cast<size_t>(model.triangle_count), 0);

  const auto append_commands = [&] {
    const int32_t start = here();
    SetHeaderWord(bytes, kOfsCommands, start);
    for (const TCommand& command : model.commands) {
      AppendWord(bytes, static_cast<uint32_t>(command.count));
      for (const TCommandVertex& v : command.vertices) {
        AppendSingle(bytes, v.s);
        AppendSingle(bytes, v.t);
        AppendWord(bytes, static_cast<uint32_t>(v.index));
      }
    }
    AppendWord(bytes, 0);
    SetHeaderWord(bytes, kNumCommandWords, model.command_words.value_or((here() - start) / 4));
  };
  const auto append_frames = [&] {
    SetHeaderWord(bytes, kOfsFrames, here());
    for (const TFrame& frame : model.frames) {
      for (float s : frame.scale) AppendSingle(bytes, s);
      for (float t : frame.translate) AppendSingle(bytes, t);
      AppendText(bytes, frame.name, 16);
      std::vector<uint8_t> raw = frame.raw;
      raw.resize(static_cast<size_t>(model.vertex_count) * 4, 0);
      bytes.insert(bytes.end(), raw.begin(), raw.end());
      bytes.resize(bytes.size() + static_cast<size_t>(model.frame_padding), kPaddingByte);
    }
  };
  if (model.commands_last) {
    append_frames();
    append_commands();
  } else {
    append_commands();
    append_frames();
  }
  SetHeaderWord(bytes, kOfsEnd, here());
  bytes.resize(bytes.size() + static_cast<size_t>(model.trailing_bytes), kPaddingByte);
  return bytes;
}

}  // namespace md2test
