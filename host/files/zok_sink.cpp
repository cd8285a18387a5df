#include "host/files/zok_sink.h"

#include <stdexcept>
#include <utility>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/containers/container_registry.h"
#include "host/platform/file_system.h"

namespace {

// While the writer waits for the digest, this much of the file it replaces
// leaves the page cache at a time.
constexpr size_t kShedBytes = 1 << 20;

[[noreturn]] void CannotWrite(const std::string& path, const platform::Status& failure) {
  throw std::runtime_error("Cannot write \"" + path + "\": " + failure.Text());
}

}  // namespace

bool IsZokContainerName(const std::string& name) {
  return !name.empty() && name[0] == '$';
}

// Disk zok-files named relatively live next to the program; the session
// path the modules get is absolute.
std::string ZokDiskPath(const std::string& name) {
  return PathUnder(Host().program_directory, name);
}

TContainerHold::TContainerHold(TContainer& container, const std::string& name)
    : container_(container) {
  if (container.IsPinned()) RefuseContainerInUse(name);
  container.Pin();
}

TContainerSink::TContainerSink(TContainer& container, const std::string& name)
    : hold_(container, name) {
  container.Clear();
}

TContainerSink::~TContainerSink() {
  TContainer::FreeBlock(block_);
}

void TContainerSink::Write(const void* source, int64_t n) {
  Container().AppendCopy(source, static_cast<int32_t>(n));
}

uint8_t* TContainerSink::Buffer() {
  if (block_ == nullptr) block_ = static_cast<uint8_t*>(TContainer::NewBlock(kZokChunkSize));
  return block_;
}

void TContainerSink::Commit(int32_t n) {
  if (n == kZokChunkSize) {
    Container().AppendBlock(std::exchange(block_, nullptr), n);
  } else {
    Container().AppendCopy(block_, n);
  }
}

void TContainerSink::Complete(TZokHeader& header) {
  TContainer& container = Container();
  // The header chunk is looked up afresh: a merge may have moved it.
  container.Rewind();
  int32_t size = 0;
  uint8_t* stored = static_cast<uint8_t*>(container.NextChunk(size));
  if (size < zok_header::kSize) {
    FatalError(MI_ERROR_PROGRAMMER_NO_BAKA,
               {"The container of the zok-file being written lost its header."});
  }
  zok_header::SetField<int64_t>(header.data(), zok_header::kDataSize,
                                container.Size() - zok_header::kSize);
  std::memcpy(stored, header.data(), header.size());
  container.Rewind();
}

// Failures are the file system's, not the zok-file's.
void TContainerSink::SaveCopy(const std::string& disk_name) {
  TDiskFileSink file(ZokDiskPath(disk_name), false);
  Container().SaveToStream(file);
  file.PutInPlace();
}

TDiskFileSink::TDiskFileSink(std::string path, bool make_folders) : path_(std::move(path)) {
  platform::Status err = file_.Create(path_);
  // A missing session or save folder is made, as the module copy folder is.
  if (make_folders && err.IsMissing() &&
      platform::MakeDirectories(NormalizeDirectory(path_)).Ok()) {
    err = file_.Create(path_);
  }
  if (!err.Ok()) CannotWrite(path_, err);
}

void TDiskFileSink::Write(const void* source, int64_t n) {
  if (const platform::Status err = file_.Append(source, static_cast<size_t>(n)); !err.Ok())
    CannotWrite(path_, err);
}

// The bytes go straight into the gathered output where it has room.
uint8_t* TDiskFileSink::Buffer() {
  in_place_ = reinterpret_cast<uint8_t*>(file_.Space(kZokChunkSize));
  if (in_place_ != nullptr) return in_place_;
  if (block_ == nullptr) block_ = std::make_unique_for_overwrite<uint8_t[]>(kZokChunkSize);
  return block_.get();
}

void TDiskFileSink::Commit(int32_t n) {
  if (in_place_ != nullptr) {
    in_place_ = nullptr;
    file_.AppendInPlace(static_cast<size_t>(n));
  } else {
    Write(block_.get(), n);
  }
}

void TDiskFileSink::WhileWaiting() {
  if (shedding_) shedding_ = file_.ShedReplaced(kShedBytes);
}

void TDiskFileSink::Complete(TZokHeader& header) {
  zok_header::SetField<int64_t>(header.data(), zok_header::kDataSize,
                                file_.Length() - zok_header::kSize);
  if (const platform::Status err = file_.Overwrite(0, header.data(), header.size()); !err.Ok())
    CannotWrite(path_, err);
  PutInPlace();
}

void TDiskFileSink::PutInPlace() {
  if (const platform::Status err = file_.Commit(); !err.Ok()) CannotWrite(path_, err);
}

std::unique_ptr<TZokSink> OpenZokSink(const std::string& name, const TZokHeader& header) {
  std::unique_ptr<TZokSink> sink;
  if (IsZokContainerName(name)) {
    sink = std::make_unique<TContainerSink>(GetOrCreateContainer(name), name);
  } else {
    sink = std::make_unique<TDiskFileSink>(ZokDiskPath(name), true);
  }
  sink->Write(header.data(), zok_header::kSize);
  return sink;
}
