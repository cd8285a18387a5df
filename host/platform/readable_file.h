// A regular file read from its start to its end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/platform/status.h"

namespace platform {

class ReadableFile {
 public:
  // Opens the regular file at path. IsMissing tells a name that nothing
  // has from a file that cannot be read; a directory or another
  // non-regular file is refused, since its size says nothing about what a
  // read gives.
  static Result<std::unique_ptr<ReadableFile>> Open(const std::string& path);

  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // The size when the file was opened.
  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }

  // Up to n bytes into target; fewer only where the file ends.
  Result<int64_t> Read(void* target, int64_t n);

 private:
  ReadableFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  int fd_;
  int64_t size_;
  int64_t position_ = 0;
};

// The whole regular file at path, up to where it ends when read: a file
// still being written may give more or less than its size said.
Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace platform
