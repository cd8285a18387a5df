#include "host/platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

Status OpenWithShell(const std::string& target) {
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (int err = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ)) {
    return Status::FromCode(err);
  }
  // Reaped at once when it is quick; otherwise it finishes on its own.
  waitpid(child, nullptr, WNOHANG);
  return Status();
}

}  // namespace platform
