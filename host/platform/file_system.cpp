/*
 * Thin wrappers over POSIX calls for file queries, copying, linking, directory creation and
 * listing, with failures turned into a Status or Result that carries the errno value. The queries
 * stat the path and report failure as false or -1. CopyFile writes into an mkostemp temporary
 * beside the target, syncs it, renames it over the target, and then calls RemoveStaleTemporaries
 * to sweep up leftovers from copies that were killed. The open, read and write loops retry when
 * EINTR interrupts them. No state is shared between the functions.
 */
#include "host/platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// stat follows symbolic links, so a dangling link counts as missing and a link to a directory
// counts as a directory.
bool StatPath(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0;
}

// Only EINTR is retried; any other failure returns -1 and leaves errno for the caller to read.
int RetryOpen(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all n bytes; false with errno set on failure.
bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    // A short write advances data and loops for the rest: writing 10 bytes when write takes 4
    // leaves 6 for the next call.
    ssize_t written = write(fd, data, n);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    n -= static_cast<size_t>(written);
  }
  return true;
}

// Copies the bytes of in to out; 0 on success, else the errno value.
int CopyBytes(int in, int out) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A read of zero bytes is end of file, the only way out of the loop besides an error.
    if (got == 0) return 0;
    if (!WriteAll(out, buffer, static_cast<size_t>(got))) return errno;
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return StatPath(path, st);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return StatPath(path, st) && S_ISREG(st.st_mode);
}

int64_t FileTimeNs(const std::string& path) {
  struct stat st;
  if (!StatPath(path, st)) return -1;
  // Seconds times 10^9 plus the nanoseconds: 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 +
         static_cast<int64_t>(st.st_mtim.tv_nsec);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (!StatPath(path, st)) return -1;
  return static_cast<int64_t>(st.st_size);
}

Status DeleteFile(const std::string& path) {
  return Status::FromCode(unlink(path.c_str()) != 0 ? errno : 0);
}

Status RenameOver(const std::string& from, const std::string& to) {
  return Status::FromCode(rename(from.c_str(), to.c_str()) != 0 ? errno : 0);
}

Status CopyFile(const std::string& from, const std::string& to) {
  int in = RetryOpen(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Status::FromCode(errno);
  struct stat st;
  if (fstat(in, &st) != 0) {
    int err = errno;
    close(in);
    return Status::FromCode(err);
  }
  if (S_ISDIR(st.st_mode)) {
    close(in);
    return Status::FromCode(EISDIR);
  }

  // The copy is built under a temporary name next to the target and renamed
  // over it only when complete, so nobody ever sees half a file under to.
  std::string temp = to + ".tmpXXXXXX";
  // mkostemp replaces the six X's in place and creates the file exclusively, so two copies never
  // share a temporary.
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    int err = errno;
    close(in);
    return Status::FromCode(err);
  }

  int err = 0;
  // The copy takes the source's permission bits; the mask 07777 drops the file-type bits of
  // st_mode.
  if (fchmod(out, st.st_mode & 07777) != 0) err = errno;
  if (err == 0) err = CopyBytes(in, out);
  // Syncing before the rename means the name never points at data that has not reached the disk.
  if (err == 0 && fsync(out) != 0) err = errno;
  close(in);
  // close can report a delayed write error, so it counts, but an earlier error is kept as the one
  // returned.
  if (close(out) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), to.c_str()) != 0) err = errno;
  if (err != 0) {
    // On any failure the temporary is removed and to is left as it was.
    unlink(temp.c_str());
    return Status::FromCode(err);
  }
  // This runs only once the new file is in place, as the header's rule requires.
  RemoveStaleTemporaries(to);
  return Status();
}

Status LinkOrCopyFile(const std::string& from, const std::string& to) {
  // link fails when the name exists, so to is removed first; ENOENT just means nothing was there.
  if (unlink(to.c_str()) != 0 && errno != ENOENT) return Status::FromCode(errno);
  if (link(from.c_str(), to.c_str()) == 0) return Status();
  // A missing source fails the copy too, with the same code.
  return CopyFile(from, to);
}

void RemoveStaleTemporaries(const std::string& target) {
  const size_t cut = target.find_last_of('/');
  // "data/save.bin" gives the directory "data" and the prefix "save.bin.tmp"; a bare name uses
  // ".", and "/x" uses "/".
  const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : target.substr(0, cut));
  const std::string prefix = (cut == std::string::npos ? target : target.substr(cut + 1)) + ".tmp";
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // The name must be exactly the prefix plus six characters, the length mkostemp fills in.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      unlinkat(dirfd(listing), name.c_str(), 0);
    }
  }
  closedir(listing);
}

Status MakeDirectories(const std::string& path) {
  if (path.empty()) return Status::FromCode(ENOENT);
  // Create every prefix that ends at a component boundary, like mkdir -p.
  for (size_t end = 1; end <= path.size(); ++end) {
    if (end != path.size() && path[end] != '/') continue;
    if (path[end - 1] == '/') continue;  // repeated or trailing '/'
    const std::string prefix = path.substr(0, end);
    // The mode 0777 is reduced by the process umask.
    if (mkdir(prefix.c_str(), 0777) == 0) continue;
    int err = errno;
    // Checking after the failure means an existing directory passes whatever errno mkdir gave.
    if (IsDirectory(prefix)) continue;  // existed already (EEXIST, or EACCES above it)
    // Something that is not a directory is in the way: below it nothing can
    // be created; as the last component it is simply there already.
    if (err == EEXIST && end != path.size() &&
        path.find_first_not_of('/', end) != std::string::npos) {
      err = ENOTDIR;
    }
    return Status::FromCode(err);
  }
  return Status();
}

Result<std::vector<std::string>> ListDirectory(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return Status::FromCode(errno);
  std::vector<std::string> names;
  int err = 0;
  for (;;) {
    // readdir returns null both at the end and on error; only a cleared errno tells the two apart.
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      err = errno;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (err != 0) return Status::FromCode(err);
  // readdir's order depends on the file system, so the names are sorted to give a stable result.
  std::sort(names.begin(), names.end());
  return names;
}

Result<std::string> CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    // The buffer starts at 256 bytes and doubles on each ERANGE until the path fits.
    if (getcwd(buffer.data(), buffer.size()) != nullptr) break;
    if (errno != ERANGE) return Status::FromCode(errno);
    buffer.resize(buffer.size() * 2);
  }
  // getcwd writes a terminated string into the full-size buffer, so it is cut at the terminator.
  buffer.resize(std::strlen(buffer.c_str()));
  if (buffer.empty() || buffer.back() != '/') buffer += '/';
  return buffer;
}

Status ChangeDirectory(const std::string& path) {
  return Status::FromCode(chdir(path.c_str()) != 0 ? errno : 0);
}

Result<std::string> OwnExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return Status::FromCode(errno);
    // readlink neither terminates nor reports truncation, so only a length below the buffer size
    // is trusted: 256 bytes back from a 256-byte buffer means trying again with 512.
    if (static_cast<size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);  // possibly truncated: try again larger
  }
}

}  // namespace platform
