/*
 * Turns errno values into Status objects with the system's text; ENOENT and ENOTDIR count as
 * missing.
 */
#include "host/platform/status.h"

#include <cerrno>

#include "host/platform/os_info.h"

namespace platform {

Status Status::FromCode(int code) {
  if (code == 0) return Status();
  return Status(code, SystemErrorText(code));
}

bool Status::IsMissing() const {
  return code_ == ENOENT || code_ == ENOTDIR;
}

}  // namespace platform
