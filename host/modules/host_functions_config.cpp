// Host functions that read and write integer settings.
#include "host/base/globals.h"
#include "host/config/config_manager.h"
#include "host/modules/host_functions.h"

// A null section or key from the module is passed on as an empty string, so the config manager is
// never handed a null pointer.
void HostConfigWriteInteger(const char* section, const char* key, int32_t value) {
  g_config->WriteInt(section ? section : "", key ? key : "", value);
}

int32_t HostConfigReadInteger(const char* section, const char* key) {
  return g_config->ReadInt(section ? section : "", key ? key : "");
}

// The same null handling; lowest and highest go to ReadIntLimited as given, unchecked here.
int32_t HostConfigReadIntegerInRange(const char* section, const char* key, int32_t lowest,
                                     int32_t highest) {
  return g_config->ReadIntLimited(section ? section : "", key ? key : "", lowest, highest);
}
