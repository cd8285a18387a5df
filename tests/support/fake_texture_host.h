// The host's picture decoding and texture registry in memory, for the
// module's texture objects: pictures by file or container name, names with
// stamps and marks as the registry keeps them, and the gl:: upload calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "module/base/host_functions.h"
#include "module/gl/gl_functions.h"
#include "shared/zok_protocol.h"

namespace texturetest {

// StartDecodingPicture reports its size and mode; FinishDecodingPicture copies all of pixels into
// the caller's buffer.
struct TPicture {
  int32_t width = 0, height = 0;
  TImageMode mode = Im_RGB;
  std::vector<uint8_t> pixels;
};

struct TFakeTextureHost {
  std::map<std::string, TPicture> pictures;       // files and preloaded "$" containers
  std::map<std::string, std::string> containers;  // container -> picture file
  // A name's current 64-bit stamp; a texture call matches only when its high and low words, joined
  // as high << 32 | low, equal it.
  std::map<uint32_t, uint64_t> stamps;
  // MarkTexture sets a name's entry to true, ClaimTexture sets it to false, and DeleteTexture
  // removes it.
  std::map<uint32_t, bool> marks;
  std::vector<std::string> calls;
  std::vector<uint8_t> uploaded;  // the last TexImage2D's bytes
  // Names count up from 1 and stamps from 1000, so every texture made in one test has a different
  // name and a different stamp.
  uint32_t next_name = 1;
  uint64_t next_stamp = 1000;
  const TPicture* decoding = nullptr;

  static TFakeTextureHost& Get() {
    static TFakeTextureHost host;
    return host;
  }
  static void Bind();
  // What the host does to a name when another run reissues it.
  void Reissue(uint32_t name) { stamps[name] = next_stamp++; }
};

inline void TFakeTextureHost::Bind() {
  // Bind resets all state before installing the hooks, so each test that binds starts from name 1
  // and stamp 1000.
  Get() = TFakeTextureHost();
  // Records only the container's file; no bytes are loaded, and StartDecodingPicture resolves the
  // container name through containers.
  hf::LoadContainer = [](const char* name, const char* file, int32_t* size) -> void* {
    Get().calls.push_back(std::string("LoadContainer ") + name + " " + file);
    Get().containers[name] = file;
    *size = 0;
    return nullptr;
  };
  hf::DeleteContainer = [](const char* name) {
    Get().calls.push_back(std::string("DeleteContainer ") + name);
    Get().containers.erase(name);
  };
  hf::StartDecodingPicture = [](const char* container, int32_t* w, int32_t* h, int32_t* mode) {
    TFakeTextureHost& host = Get();
    host.calls.push_back(std::string("StartDecodingPicture ") + container);
    const auto file = host.containers.find(container);
    // A container name that was never loaded is used directly as the picture key; pictures.at
    // throws std::out_of_range when neither is there.
    host.decoding = &host.pictures.at(file != host.containers.end() ? file->second : container);
    *w = host.decoding->width;
    *h = host.decoding->height;
    *mode = host.decoding->mode;
  };
  hf::FinishDecodingPicture = [](void* pixels) {
    std::memcpy(pixels, Get().decoding->pixels.data(), Get().decoding->pixels.size());
  };
  hf::NewTexture = [](uint32_t* name) -> uint64_t {
    TFakeTextureHost& host = Get();
    *name = host.next_name++;
    host.stamps[*name] = host.next_stamp++;
    return host.stamps[*name];
  };
  // Name 0 never matches; a texture with stamp 1000 matches low 1000 and high 0.
  auto matches = [](uint32_t name, uint32_t low, uint32_t high) {
    const auto found = Get().stamps.find(name);
    return name != 0 && found != Get().stamps.end() &&
           found->second == (uint64_t{high} << 32 | low);
  };
  // The captureless hook lambdas cannot capture matches, but they can use a static local, so
  // matches is copied into one.
  static decltype(matches) stamp_matches = matches;
  hf::MarkTexture = [](uint32_t name, uint32_t low, uint32_t high) {
    if (stamp_matches(name, low, high)) Get().marks[name] = true;
  };
  hf::ClaimTexture = [](uint32_t name, uint32_t low, uint32_t high) -> int32_t {
    // Recorded before the stamp check, so a failed claim still shows in calls.
    Get().calls.push_back("ClaimTexture " + std::to_string(name));
    if (!stamp_matches(name, low, high)) return 0;
    Get().marks[name] = false;
    return 1;
  };
  hf::DeleteTexture = [](uint32_t name, uint32_t low, uint32_t high) {
    if (!stamp_matches(name, low, high)) return;
    // Recorded only after the stamp check, so a delete with a stale stamp leaves no trace in
    // calls.
    Get().calls.push_back("DeleteTexture " + std::to_string(name));
    Get().stamps.erase(name);
    Get().marks.erase(name);
  };
  gl::BindTexture = [](GLenum, GLuint name) {
    Get().calls.push_back("BindTexture " + std::to_string(name));
  };
  gl::TexParameteri = [](GLenum, GLenum pname, GLint value) {
    Get().calls.push_back("TexParameteri " + std::to_string(pname) + " " + std::to_string(value));
  };
  gl::PixelStorei = [](GLenum, GLint) {};
  gl::TexImage2D = [](GLenum, GLint, GLint internal, GLsizei w, GLsizei h, GLint, GLenum format,
                      GLenum, const void* pixels) {
    Get().calls.push_back("TexImage2D " + std::to_string(internal) + " " + std::to_string(w) + "x" +
                          std::to_string(h) + " " + std::to_string(format));
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    Get().uploaded.assign(bytes, bytes + static_cast<size_t>(w) * static_cast<size_t>(h));
  };
}

}  // namespace texturetest
