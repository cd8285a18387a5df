/*
 * Adapts a platform readable file to TByteSource. Each platform failure becomes a
 * std::runtime_error naming the path, except a missing file at open, which yields null.
 */
#include "host/containers/file_source.h"

#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void CannotRead(const std::string& path, const std::string& reason) {
  throw std::runtime_error("Cannot read \"" + path + "\": " + reason);
}

}  // namespace

TFileSource::TFileSource(std::unique_ptr<platform::ReadableFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)) {}

std::unique_ptr<TFileSource> TFileSource::OpenExisting(const std::string& path) {
  platform::Result<std::unique_ptr<platform::ReadableFile>> file =
      platform::ReadableFile::Open(path);
  if (file.Error().IsMissing()) return nullptr;
  if (!file.Ok()) CannotRead(path, file.Error().Text());
  // Uses new rather than make_unique, since the constructor is private.
  return std::unique_ptr<TFileSource>(new TFileSource(std::move(file).Value(), path));
}

int64_t TFileSource::Read(void* target, int64_t n) {
  const platform::Result<int64_t> got = file_->Read(target, n);
  if (!got.Ok()) CannotRead(path_, got.Error().Text());
  // A count below n is returned as it is; LoadFromStream takes it as the end of the data.
  return got.Value();
}
