// A stand-in for the host functions a module object uses: zok-files and
// the working directory in memory, configuration values, frame times, and
// a record of the calls whose order matters (texture sweeps, file writes
// and renames). Failures the host would report are thrown.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "module/base/host_functions.h"
#include "module/base/module_report.h"
#include "support/persistence_harness.h"

namespace module_test {

struct TFakeFile {
  std::string data;
  int32_t kind = 0;
  uint64_t stamp = 0;
};

// Reached only through Get(), because the hf:: hooks that Bind installs are lambdas without
// captures and can find their state only through this one static instance.
struct TFakeModuleHost {
  std::map<std::string, TFakeFile> files;
  std::map<std::string, int32_t> config;  // "section/key"
  std::deque<float> frame_times;
  // Only replaces, write starts and the two texture sweeps push here, so tests compare the order
  // of exactly these calls.
  std::vector<std::string> calls;
  // Stamps each file when its write begins and is what RunStamp returns; a test that changes it
  // between a write and a read makes the file look as if it came from another run.
  uint64_t run_stamp = 7;
  bool fail_replace = false;
  bool fail_write = false;  // the host fails a write and closes the file, as on a full disk
  // Set when a read or write begins and cleared by ZokFileEnd or a failed write; ZokFileEnd with
  // it false throws logic_error, which is how a second close shows.
  bool open = false;

  // Non-empty only during a write; ZokFileEnd stores writing into files only then, so an ended
  // read or a failed write leaves the stored file as it was.
  std::string writing_name;
  TFakeFile writing;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(256);
  const TFakeFile* reading = nullptr;
  size_t read_offset = 0;

  static TFakeModuleHost& Get() {
    static TFakeModuleHost host;
    return host;
  }
  // Replaces every field, buffer and config included, with a fresh instance; the hf:: hooks stay
  // bound.
  void Reset() { *this = TFakeModuleHost(); }
  // Every option has a valid value; tests change single ones.
  void SetDefaultConfig() { config["general/tumbnail_is_powers_of_2_smaller"] = 1; }

  static void Bind();
};

inline void TFakeModuleHost::Bind() {
  hf::AddLogSuccess = [] { persistence_test::LogLines().push_back(u"SUCCESS"); };
  hf::FileExistsInWorkingDir = [](const char* name) -> int32_t {
    return Get().files.count(name) != 0 ? 1 : 0;
  };
  hf::ReplaceFileInWorkingDir = [](const char* from, const char* to) {
    TFakeModuleHost& h = Get();
    // Recorded before the checks, so a failed rename still appears in calls.
    h.calls.push_back(std::string("replace ") + from + " " + to);
    const auto found = h.files.find(from);
    if (h.fail_replace || found == h.files.end()) throw std::runtime_error("rename failed");
    // Copied to the new name first, then erased under the old one; an existing file under to is
    // overwritten.
    h.files[to] = found->second;
    h.files.erase(std::string(from));
  };
  hf::ZokFileBeginWrite = [](const char* name, int32_t kind) {
    TFakeModuleHost& h = Get();
    h.calls.push_back(std::string("write ") + name);
    h.writing_name = name;
    // The kind and the current run_stamp are fixed when the write begins, not when it ends.
    h.writing = TFakeFile{{}, kind, h.run_stamp};
    h.open = true;
  };
  hf::ZokFileWriteBuffer = [](int32_t* size) -> void* {
    *size = static_cast<int32_t>(Get().buffer.size());
    return Get().buffer.data();
  };
  hf::ZokFileWrite = [](int32_t size) {
    TFakeModuleHost& h = Get();
    // Clearing writing_name and open before the throw means nothing is stored, and a later
    // ZokFileEnd throws the already-closed error.
    if (h.fail_write) {
      h.writing_name.clear();
      h.open = false;
      throw std::runtime_error("No space left on device");
    }
    h.writing.data.append(reinterpret_cast<const char*>(h.buffer.data()),
                          static_cast<size_t>(size));
  };
  hf::ZokFileBeginRead = [](const char* name, uint8_t* kind) {
    TFakeModuleHost& h = Get();
    const auto found = h.files.find(name);
    if (found == h.files.end()) throw std::runtime_error("no such zok-file");
    // A pointer into the map stays valid while that entry is not erased, so ZokFileRead and
    // ZokFileReadStamp can use it until ZokFileEnd.
    h.reading = &found->second;
    h.read_offset = 0;
    h.open = true;
    if (kind != nullptr) *kind = static_cast<uint8_t>(found->second.kind);
  };
  // Hands out the whole rest in one chunk; for a 10-byte file, the first call gives size 10 and
  // the second gives size 0 and nullptr.
  hf::ZokFileRead = [](int32_t* size) -> void* {
    TFakeModuleHost& h = Get();
    const size_t left = h.reading->data.size() - h.read_offset;
    *size = static_cast<int32_t>(left);
    if (left == 0) return nullptr;
    void* chunk = const_cast<char*>(h.reading->data.data() + h.read_offset);
    h.read_offset += left;
    return chunk;
  };
  hf::ZokFileEnd = [](int32_t, const char*) {
    TFakeModuleHost& h = Get();
    if (!h.open) throw std::logic_error("Attempt to close the already closed zok-file.");
    h.open = false;
    if (!h.writing_name.empty()) h.files[h.writing_name] = h.writing;
    h.writing_name.clear();
    h.reading = nullptr;
  };
  hf::ZokFileReadStamp = []() -> uint64_t {
    return Get().reading != nullptr ? Get().reading->stamp : 0;
  };
  hf::RunStamp = []() -> uint64_t { return Get().run_stamp; };
  hf::ClearTextureMarks = [] { Get().calls.push_back("ClearTextureMarks"); };
  hf::DeleteMarkedTextures = [] { Get().calls.push_back("DeleteMarkedTextures"); };
  hf::FrameTime = []() -> float {
    TFakeModuleHost& h = Get();
    // With no queued time left, each frame reports 0.
    if (h.frame_times.empty()) return 0.0f;
    const float time = h.frame_times.front();
    h.frame_times.pop_front();
    return time;
  };
  hf::ConfigReadIntegerInRange = [](const char* section, const char* key, int32_t lowest,
                                    int32_t highest) -> int32_t {
    const std::string name = std::string(section) + "/" + key;
    const auto found = Get().config.find(name);
    // A key that is not set reads as 0 and is checked like any other value.
    const int32_t value = found != Get().config.end() ? found->second : 0;
    // Out of range, for example 2 against 0 to 1, goes to ModuleFatalErrorText with the text
    // MI_ERROR_INVALID_CONFIG_PARAMETER(section/key).
    if (value < lowest || value > highest) {
      ModuleFatalErrorText(WideText("MI_ERROR_INVALID_CONFIG_PARAMETER(" + name + ")"));
    }
    return value;
  };
}

}  // namespace module_test
