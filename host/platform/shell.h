// Opening a document or command the way the desktop would.
#pragma once

#include <string>

#include "host/platform/status.h"

namespace platform {

// Starts xdg-open on target without waiting for it.
Status OpenWithShell(const std::string& target);

}  // namespace platform
