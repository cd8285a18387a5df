/*
 * Loads each entry of kSharedResources into the container it names, reading its file from under
 * Host().base_path, between two verbose log lines.
 */
#include "host/display/shared_resources.h"

#include <string>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/containers/container_functions.h"

void LoadSharedResources() {
  VerboseLog("Loading shared resources...");
  for (const TSharedResource& resource : kSharedResources) {
    const std::string path = Host().base_path + resource.file;
    HostLoadContainer(resource.container_name, path.c_str(), nullptr);
  }
  VerboseLogSuccess();
}
