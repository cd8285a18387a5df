#include "host/app/startup.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/app/hotkeys.h"
#include "host/app/main_loop.h"
#include "host/app/zok_window.h"
#include "host/base/build_info.h"
#include "host/base/engine_stack.h"
#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/config/config_manager.h"
#include "host/console/cl_console.h"
#include "host/display/shared_resources.h"
#include "host/display/splash.h"
#include "host/files/cl_file_io.h"
#include "host/files/timer.h"
#include "host/images/cl_libpng.h"
#include "host/messages/message_container.h"
#include "host/modules/cl_module.h"
#include "host/platform/clock.h"
#include "host/platform/fault_guard.h"
#include "host/platform/file_system.h"
#include "host/platform/gl_window.h"
#include "host/platform/instance_lock.h"
#include "host/platform/quit_signal.h"
#include "host/platform/watchdog.h"
#include "shared/exception_text.h"
#include "shared/text_codes.h"
#include "shared/zok_protocol.h"

namespace {

// Process-wide objects that live from the first stage to process exit.
struct HostObjects {
  std::unique_ptr<platform::InstanceLock> instance_lock;
  std::unique_ptr<TEngineStack> engine_stack;
  std::unique_ptr<TConfigManager> config;
  std::unique_ptr<TMessageContainer> messages;
  std::unique_ptr<TConsole> console;
  std::vector<std::string> arguments;  // after the program name
  TZOKWindow* window = nullptr;        // owned by the engine object stack
};

// Seconds a call into the module may take before it counts as hung.
constexpr int32_t kDefaultHangLimit = 5;

// A fault outside any module call is a host failure like an exception.
class EHostFault : public std::runtime_error {
 public:
  explicit EHostFault(int signal_number) : std::runtime_error(platform::FaultName(signal_number)) {}
};

template <typename F>
void RunFaultGuarded(F&& body) {
  const int fault = platform::RunGuarded(body);
  if (fault != 0) throw EHostFault(fault);
}

double DaysSince(double start_days) {
  return platform::LocalNowDays() - start_days;
}

// A configured directory as an absolute path ending with '/'.
std::string ConfiguredDirectory(const std::string& section, const std::string& key) {
  const std::string path = g_config->ReadPath(section, key);
  return path.empty() || path.back() == '/' ? path : path + '/';
}

void TakeInstanceLock(HostObjects& objects, const std::string& file_stem) {
  platform::Result<std::unique_ptr<platform::InstanceLock>> lock =
      platform::InstanceLock::TryAcquire("SingleInstancEMutex" + file_stem);
  // Nothing is known of other instances then, so the run stops before it
  // touches the log.
  if (!lock.Ok()) {
    throw std::runtime_error(
        "Cannot open the lock file that keeps a second host from running, " + lock.Error().Text() +
        ".\n\rRemove whatever stands at that path, or set XDG_RUNTIME_DIR to a folder of your "
        "own.");
  }
  objects.instance_lock = std::move(lock).Value();
  Host().owns_instance_lock = objects.instance_lock != nullptr;
  Host().second_instance = !Host().owns_instance_lock;
}

void SetWorkingDirectory() {
  THostGlobals& host = Host();
  const std::string configured = g_config->ReadString("main", "workingdir_win32");
  host.working_directory = AbsoluteDirectory(configured, host.program_directory);
  const platform::Status entered = platform::ChangeDirectory(host.working_directory);
  if (!entered.Ok()) {
    throw std::runtime_error("Cannot enter the working directory \"" + host.working_directory +
                             "\": " + entered.Text());
  }
}

// Base, session and save paths become absolute directories once, here.
void ReadModulePaths() {
  THostGlobals& host = Host();
  host.base_path = ConfiguredDirectory("Modules", "BasePath");
  host.session_path = ConfiguredDirectory("Modules", "SessionPath");
  host.save_path = ConfiguredDirectory("Modules", "SavePath");
}

void DeleteOldLog() {
  // A second instance must not take the running one's log away.
  if (!Host().owns_instance_lock) return;
  const std::string log_path = Host().working_directory + "LOG";
  if (!platform::FileExists(log_path)) return;
  if (!platform::DeleteFile(log_path).Ok()) {
    throw std::runtime_error("Unable to delete the old log file!\n\r" + log_path);
  }
}

void FirstStage(HostObjects& objects) {
  THostGlobals& host = Host();
  host.start_time = platform::LocalNowDays();
  host.start_tick = platform::TickMs();
  host.start_mono_ns = platform::MonotonicNs();

  platform::Result<std::string> launch_directory = platform::CurrentDirectory();
  if (!launch_directory.Ok()) {
    throw std::runtime_error("Cannot tell the directory the host was started in: " +
                             launch_directory.Error().Text());
  }
  host.launch_directory = std::move(launch_directory).Value();
  platform::Result<std::string> own_path = platform::OwnExecutablePath();
  if (!own_path.Ok()) {
    throw std::runtime_error("Cannot find the host's own program file: " + own_path.Error().Text());
  }
  const std::string exe = std::move(own_path).Value();
  const std::string file_name = FileNamePart(exe);
  host.program_file_stem = file_name.substr(0, file_name.rfind('.'));
  host.program_name = AsciiUpper(host.program_file_stem);
  host.program_directory = NormalizeDirectory(exe);

  TakeInstanceLock(objects, host.program_file_stem);
  objects.engine_stack = std::make_unique<TEngineStack>();

  objects.config =
      std::make_unique<TConfigManager>(host.program_directory + host.program_file_stem + ".ini");
  g_config = objects.config.get();
  if (const std::string problem = g_config->OwnIniProblem(); !problem.empty()) {
    throw std::runtime_error(problem);
  }
  SetWorkingDirectory();
  ReadModulePaths();
  host.debug_mode = g_config->ReadBool("main", "debugmode");
  host.developer_mode = g_config->ReadBool("main", "developer_mode");

  objects.messages = std::make_unique<TMessageContainer>(g_config->ReadString("main", "language"));
  g_messages = objects.messages.get();
  host.container_ready = true;

  DeleteOldLog();
  objects.console = std::make_unique<TConsole>();
  g_console = objects.console.get();
  objects.console->Create();
}

void SecondStage(HostObjects& objects) {
  THostGlobals& host = Host();
  VerboseLog("First Stage Init took %0 seconds.",
             {FormatElapsedSeconds(DaysSince(host.start_time))});
  if (host.second_instance) {
    FatalError(MI_ERROR_MULTIPLE_INSTANCES_NOT_ALLOWED, {GetMessageText(MI_ZOK_TITLE)});
  }

  ClearLastError();
  StartHostTimer();
  SetZokFileStampSource(HostRunStamp);
  const platform::Status entered = platform::ChangeDirectory(host.program_directory);
  if (!entered.Ok()) {
    throw std::runtime_error("Cannot enter the program directory \"" + host.program_directory +
                             "\": " + entered.Text());
  }
  const std::string version =
      FormatVersion(kHostVersion.major, kHostVersion.minor, kHostVersion.build);
  AddLog(MI_VERSION_INFO, {GetMessageText(MI_ZOK_TITLE), version, kHostBuildDate, kHostBuildTime,
                           kHostCompiler, kHostProcessor});

  VerboseLog("Initializing configuration manager...");
  g_config->AttachConfigFiles();
  LogOsVersion();
  std::srand(platform::TickMs());
  CreateSplash();
  ReadHotkeys();

  objects.engine_stack->Push(new TLibPngLoader());

  VerboseLog("Creating the display/input manager...");
  // A window that fails half-way is freed here; only a whole one joins
  // the engine object stack.
  auto window = std::make_unique<TZOKWindow>();
  window->Create();
  objects.window = window.get();
  objects.engine_stack->Push(window.release());

  LoadSharedResources();

  // Before the module's first call: its init may hang too.
  platform::StartWatchdog(
      g_config->ReadIntLimited("modules", "HungCallTimeoutSeconds", 0, 3600, kDefaultHangLimit));
  VerboseLog("Loading the module...");
  g_module = new TModule(objects.arguments);
  objects.engine_stack->Push(g_module);

  VerboseLog("Deleting the splash screen...");
  DeleteSplash();
  objects.console->Setup();
}

void Shutdown(HostObjects& objects) {
  // Whatever fails here was not done: the user must hear of it at the end.
  if (!objects.engine_stack->DestroyAll()) Host().alive = false;
  g_module = nullptr;
  objects.window = nullptr;
  platform::QuitVideo();
  // Written back before the report, so that a setting that could not be
  // saved is in it.
  if (!g_config->WriteBack()) Host().alive = false;
  AddLog(GetMessageText(MI_ZOK_TITLE) + u" final shutdown:");
  if (!Host().alive) FinalErrorReport();
  g_messages = nullptr;
  objects.messages.reset();
  g_config = nullptr;
  objects.config.reset();
}

// A guard that is off changes what a module's fault does: say so where the
// programmer looks.
void LogFaultGuard(platform::FaultGuard guard) {
  if (guard == platform::FaultGuard::On) return;
  const std::u16string why = guard == platform::FaultGuard::OffByRequest
                                 ? Utf8ToWide(std::string(platform::kFaultGuardVariable) + "=0")
                                 : ChooseLiteral(u"подключён отладчик", u"a debugger is attached");
  AddLog(
      ChooseLiteral(u"Защита от сбоев отключена (%0): сбой в коде модуля обработает система.",
                    u"The fault guard is off (%0): a fault in module code is left to the system."),
      {why});
}

}  // namespace

int RunHost(int argc, char** argv) {
  // A quit request during start-up still gets an orderly shutdown.
  platform::InstallQuitSignals();
  // A host fault outside any guard must not leave the display in a
  // full-screen mode.
  const platform::FaultGuard guard =
      platform::InstallFaultHandlers(platform::RestoreDesktopModeNow);
  HostObjects objects;
  objects.arguments.assign(argv + std::min(argc, 1), argv + argc);
  try {
    FirstStage(objects);
  } catch (const std::exception& e) {
    CrashedAtStartup(WideToUtf8(ExceptionText(e)));
  } catch (...) {
    CrashedAtStartup("Unknown exception.");
  }

  LogFaultGuard(guard);
  try {
    RunFaultGuarded([&] { SecondStage(objects); });
  } catch (...) {
    Host().alive = false;
    RecordFailure([] { FatalError(MI_DIED_INITIALIZING, {"ZOK"}); });
  }
  DeleteSplash();  // a second removal does nothing

  if (Host().alive) {
    try {
      VerboseLog("ZOK initialization took %0 seconds. Entering the main loop.",
                 {FormatElapsedSeconds(DaysSince(Host().start_time))});
      RunFaultGuarded([&] { MainLoop(*objects.window); });
      VerboseLog("...exited the main loop.");
    } catch (const EFake&) {
      RecordFailure([] { VerboseLog("WARNING: EFake caught. Closing the application."); });
    } catch (const EDying&) {
      Host().alive = false;
    } catch (...) {
      Host().alive = false;
      RecordFailure([] { FatalError(MI_ERROR_EXCEPTION); });
    }
  }

  Shutdown(objects);
  return Host().alive ? 0 : 1;
}
