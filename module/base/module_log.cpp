/*
 * Writes the module's log lines through the host, formatting message identifiers first.
 */
#include "module/base/module_log.h"

#include "module/base/host_functions.h"

void ModuleAddLog(const std::u16string& text) {
  hf::AddLog(text.c_str());
}

void ModuleAddLog(TMessageID id, TMsgArgs args) {
  ModuleAddLog(FormatMessage(id, args));
}
