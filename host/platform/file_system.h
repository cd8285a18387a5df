// File queries and operations. Paths use '/'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/platform/status.h"

namespace platform {

bool FileExists(const std::string& path);  // anything that exists, directories too
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);

// Modification time in nanoseconds since the epoch; -1 for a missing file.
int64_t FileTimeNs(const std::string& path);
// Size in bytes; -1 for a missing file.
int64_t FileSize(const std::string& path);

Status DeleteFile(const std::string& path);
Status RenameOver(const std::string& from, const std::string& to);
Status CopyFile(const std::string& from, const std::string& to);
// A second name for from's content, replacing to: a hard link, which costs
// nothing, or a copy where the file system cannot link. Either way a later
// rename over from leaves to as it was.
Status LinkOrCopyFile(const std::string& from, const std::string& to);
Status MakeDirectories(const std::string& path);

// Temporary files that a copy or replacing write of target left when it
// was killed: target's name, ".tmp" and mkostemp's six characters. Only
// this process writes these files (the instance lock) and one write at a
// time, so a writer calls this once its own file is in place. Best effort:
// what cannot be removed now goes with a later write.
void RemoveStaleTemporaries(const std::string& target);

// Names (not paths) of the entries of a directory, sorted, "." and ".."
// left out.
Result<std::vector<std::string>> ListDirectory(const std::string& path);

Result<std::string> CurrentDirectory();  // ends with '/'
Status ChangeDirectory(const std::string& path);

// Absolute path of the running program, from /proc/self/exe.
Result<std::string> OwnExecutablePath();

}  // namespace platform
