/*
 * Entry points the host calls into the module library. ModuleSetCallback stores the host's lookup
 * function. ModuleInit binds the host and GL functions, checks the host version, fills the module
 * globals, registers the classes and hands the three paths to ModuleStart. ModuleSendMessage
 * forwards each event to ModuleMessageHandler. Both ModuleStart and ModuleMessageHandler are the
 * hooks that ZOK_MODULE_OBJECT_CLASS defines.
 */
#include "module/runtime/module_entry.h"

#include "module/base/floating_point.h"
#include "module/base/host_functions.h"
#include "module/base/module_globals.h"
#include "module/base/module_log.h"
#include "module/gl/gl_binding.h"
#include "module/persistence/type_registry.h"
#include "module/runtime/module_hooks.h"
#include "module/runtime/module_identity.h"
#include "shared/format.h"
#include "shared/text_codes.h"

namespace {
// Set by ModuleSetCallback and read by hf::BindAll in ModuleInit, so the callback has to be stored
// before ModuleInit runs.
THostLookup g_host_lookup = nullptr;
}  // namespace

// A function-local static, built on the first call to Module() and shared by every later caller.
TModuleGlobals& Module() {
  static TModuleGlobals globals;
  return globals;
}

void ModuleSetCallback(THostLookup lookup) {
  g_host_lookup = lookup;
}

THostLookup HostLookupFunction() {
  return g_host_lookup;
}

void ModuleInit(const char* module_path, const char* session_path, const char* save_path) {
  gl::ClearGL();
  SetModuleFloatingPoint();

  // The host functions are bound first because every hf:: call below goes through them.
  hf::BindAll(g_host_lookup);
  hf::CheckHostVersion(kModuleHostVersion.major, kModuleHostVersion.minor,
                       kModuleHostVersion.build);
  hf::ValidateTypesets(kModuleMessageIdHighest, 0);
  hf::ValidateTypesets(kCbMessageHighest, 1);

  TModuleGlobals& module = Module();
  module.program_directory = WideToUtf8(hf::ProgramDirectory());
  module.developer_mode = hf::IsDeveloperMode() != 0;
  module.debug_mode = hf::IsDebugMode() != 0;
  module.russian = hf::IsRussianLanguage() != 0;

  InitTypeRegistry();
  gl::BindGL();

  const std::string version =
      FormatVersion(kModuleHostVersion.major, kModuleHostVersion.minor, kModuleHostVersion.build);
  ModuleAddLog(MI_VERSION_INFO, {kModuleTitle, version, kModuleBuildDate, kModuleBuildTime,
                                 kModuleCompiler, kModuleProcessor});

  RegisterModuleClasses();

  // A null path pointer is stored as an empty string, so ModuleStart always receives valid
  // strings.
  module.module_path = module_path ? module_path : "";
  module.session_path = session_path ? session_path : "";
  module.save_path = save_path ? save_path : "";
  ModuleStart(module.module_path, module.session_path, module.save_path);
}

int32_t ModuleSendMessage(int32_t code, int32_t a, int32_t b, int32_t c) {
  // ModuleMessageHandler is defined by ZOK_MODULE_OBJECT_CLASS and passes each event to
  // MessageHandler.
  return ModuleMessageHandler(code, a, b, c);
}
