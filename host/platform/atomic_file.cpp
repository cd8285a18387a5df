/*
 * Writes a file's whole content through a TReplacingFile: create it for path, append the bytes,
 * commit, and abandon it if any step fails.
 */
#include "host/platform/atomic_file.h"

#include "host/platform/replacing_file.h"

namespace platform {

Status WriteFileAtomically(const std::string& path, std::string_view bytes,
                           TDurability durability) {
  TReplacingFile file;
  Status status = file.Create(path);
  if (status.Ok()) status = file.Append(bytes.data(), bytes.size());
  // Each step runs only while the earlier ones succeeded, so the status returned is the first
  // failure's.
  if (status.Ok()) status = file.Commit(durability);
  if (!status.Ok()) file.Abandon();
  return status;
}

}  // namespace platform
