/*
 * The host globals are created on first use as a function-local static; the shared pointers start
 * out null.
 */
#include "host/base/globals.h"

THostGlobals& Host() {
  static THostGlobals globals;
  return globals;
}

TConfigManager* g_config = nullptr;
TMessageContainer* g_messages = nullptr;
TConsole* g_console = nullptr;
