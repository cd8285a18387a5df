/*
 * Opens regular files for reading and reads them through to their end. Open refuses directories
 * and other non-regular files and records the size at opening; Read loops until it has n bytes or
 * the file ends; ReadWholeFile builds on both.
 */
#include "host/platform/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

Result<std::unique_ptr<ReadableFile>> ReadableFile::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::FromCode(errno);
  struct stat st;
  int err = 0;
  if (fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    err = EINVAL;
  }
  if (err != 0) {
    // No object owns the descriptor yet, so it is closed here before the failure returns.
    close(fd);
    return Status::FromCode(err);
  }
  return std::unique_ptr<ReadableFile>(new ReadableFile(fd, static_cast<int64_t>(st.st_size)));
}

ReadableFile::~ReadableFile() {
  close(fd_);
}

Result<int64_t> ReadableFile::Read(void* target, int64_t n) {
  char* next = static_cast<char*>(target);
  int64_t total = 0;
  while (total < n) {
    const ssize_t got = read(fd_, next + total, static_cast<size_t>(n - total));
    if (got < 0) {
      if (errno == EINTR) continue;
      return Status::FromCode(errno);
    }
    // A read of zero bytes is the file's end, so fewer than n bytes come back.
    if (got == 0) break;
    total += got;
  }
  position_ += total;
  return total;
}

Result<std::string> ReadWholeFile(const std::string& path) {
  Result<std::unique_ptr<ReadableFile>> opened = ReadableFile::Open(path);
  if (!opened.Ok()) return opened.Error();
  ReadableFile& file = *opened.Value();
  // One read of the size it had when opened; a file that grew since is
  // read on in pieces until it ends.
  constexpr int64_t kPiece = 64 * 1024;
  std::string bytes;
  int64_t length = 0;
  // Asking one byte beyond the size lets one short read prove the end: size 10 asks 11, gets 10,
  // stops.
  for (int64_t want = file.Size() + 1;; want = kPiece) {
    bytes.resize(static_cast<size_t>(length + want));
    const Result<int64_t> got = file.Read(bytes.data() + length, want);
    if (!got.Ok()) return got.Error();
    length += got.Value();
    if (got.Value() < want) break;
  }
  // Drops the unused room left by the last piece.
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

}  // namespace platform
