#include "host/modules/cl_module.h"

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/base/quit_request.h"
#include "host/config/config_manager.h"
#include "host/console/cl_console.h"
#include "host/messages/message_container.h"
#include "host/modules/host_functions.h"
#include "host/platform/dynamic_library.h"
#include "host/platform/fault_guard.h"
#include "host/platform/fault_location.h"
#include "host/platform/file_system.h"
#include "host/platform/library_probe.h"
#include "host/platform/throw_sites.h"
#include "host/platform/watchdog.h"
#include "shared/text_codes.h"

TModule* g_module = nullptr;

namespace {

// Without a configured period the library file is looked at once a second.
constexpr int32_t kDefaultCheckPeriodMs = 1000;

// The library's file name with the platform's suffix: a configured
// "x.dll" loads "x.so".
std::string WithLibrarySuffix(const std::string& path) {
  const std::string name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".so";
}

// dir relative to base when it lies below it, else dir itself.
std::string RelativeTo(const std::string& dir, const std::string& base) {
  return dir.compare(0, base.size(), base) == 0 ? dir.substr(base.size()) : dir;
}

std::string AsDirectory(const std::string& path) {
  return path.empty() || path.back() == '/' ? path : path + '/';
}

// The function the call stopped in and the few callers above it: enough to
// find the place, short enough to read in the log.
constexpr size_t kFaultFramesShown = 5;

std::u16string LocationText(const platform::TCodeLocation& location) {
  if (location.file.empty()) return Utf8ToWide(location.function);
  return Format(ChooseLiteral(u"%0 (%1:%2)", u"%0 at %1:%2"),
                {Utf8ToWide(location.function), Utf8ToWide(location.file), location.line});
}

}  // namespace

namespace {

// What stopped a module call, in the language in use.
std::string StopText(int code, const std::string& call) {
  const platform::GuardStop stop = platform::DescribeStop(code);
  switch (stop.kind) {
    case platform::GuardStop::Kind::Fault:
      return std::string(platform::FaultName(stop.signal_number)) + " in the module";
    case platform::GuardStop::Kind::Hang:
      return WideToUtf8(Format(ChooseLiteral(u"Модуль не вернулся из %0 за %1 с и был остановлен",
                                             u"The module did not return from %0 for %1 s and "
                                             u"was stopped"),
                               {call, platform::WatchdogLimitSeconds()}));
    case platform::GuardStop::Kind::Quit:
      return WideToUtf8(
          Format(ChooseLiteral(u"Модуль не вернулся из %0 после запроса на выход и был остановлен",
                               u"The module did not return from %0 after the quit request and was "
                               u"stopped"),
                 {call}));
    case platform::GuardStop::Kind::Exit:
      return WideToUtf8(Format(ChooseLiteral(u"Модуль вызвал %0(%1)", u"The module called %0(%1)"),
                               {stop.exit_function, stop.exit_status}));
  }
  return "Fault in the module";
}

}  // namespace

EModuleFault::EModuleFault(int code, const std::string& call, const std::u16string& where)
    : std::runtime_error(StopText(code, call) + WideToUtf8(where)) {}

std::string TModule::LoadedLibraryPath() const {
  return library_ ? library_->Path() : std::string();
}

std::u16string TModule::FaultLocationText(const std::string& library_path) {
  // Taken even when not described, so that no later fault shows these.
  return FramesLocationText(platform::TakeCapturedFrames(), library_path);
}

std::u16string TModule::FramesLocationText(const std::vector<uintptr_t>& frames,
                                           const std::string& library_path) {
  if (library_path.empty()) return {};
  const std::vector<platform::TCodeLocation> locations =
      platform::DescribeFrames(frames, library_path, kFaultFramesShown);
  std::u16string text;
  for (size_t i = 0; i < locations.size();) {
    text += i == 0 ? ChooseLiteral(u" в ", u" in ")
                   : u"\n\r  " + ChooseLiteral(u"вызвана из ", u"called from ");
    const std::u16string place = LocationText(locations[i]);
    text += place;
    // A recursion calls from one place over and over: one line says so.
    size_t same = 1;
    while (i + same < locations.size() && LocationText(locations[i + same]) == place) ++same;
    if (same > 1) {
      text += Format(ChooseLiteral(u" (раз: %0)", u" (%0 times)"), {static_cast<int32_t>(same)});
    }
    i += same;
  }
  return text;
}

void TModule::NoteThrowSite() {
  if (!thrown_at_.empty() || !library_) return;
  for (uintptr_t site : platform::ThrowSitesOfCurrentException()) {
    if (const std::optional<platform::TCodeLocation> location =
            platform::DescribeCallSite(site, library_->Path())) {
      thrown_at_ =
          Format(ChooseLiteral(u"Исключение выброшено в %0", u"The exception was thrown in %0"),
                 {LocationText(*location)});
      return;
    }
  }
}

TModule::TModule(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {
  check_period_ = g_config->ReadIntLimited("modules", "CheckIfModulesAreRecompiledPeriod", 100,
                                           60000, kDefaultCheckPeriodMs);
  rollback_on_failed_reload_ = g_config->ReadBool("modules", "RollbackOnFailedReload");
  if (!arguments_.empty()) {
    Switch(0);
  } else {
    Switch(g_config->ReadIntLimited("session", "MostRecentUsedModule", 1, 10, 1));
  }
}

std::u16string TModule::LibraryNameText() const {
  return Utf8ToWide(library_file_name_);
}

TModule::~TModule() {
  // Destroy normally unloaded already; this covers a failed Destroy.
  RecordFailure([this] { Unload(); });
}

void TModule::Destroy() {
  // The new build saves its own session now; a failure here is no reason
  // to start the previous one.
  DropKeptSession();
  VerboseLog(MI_LOG_UNLOADING_MODULE, {LibraryNameText()});
  const bool was_in_service = InService();
  ending_ = true;
  Dispatch(Re_OnDestroy, 0, 0, 0);
  Unload();
  VerboseLogSuccess();
  // A module that fails on its way out has not saved its session: that
  // belongs in the report the host ends with, not only in the log.
  if (was_in_service && state_ == TState::OutOfService) {
    QueueError(failure_text_);
    Host().alive = false;
  }
}

void TModule::Switch(int32_t n) {
  DropKeptSession();
  if (state_ == TState::InService) {
    Send(Re_OnUnload, 0, 0, 0);
    // A module that fails to let go is already out of service and unloaded;
    // the new one is not started in its wake.
    if (state_ == TState::OutOfService) return;
    try {
      Unload();
    } catch (...) {
      // In the handler, of the host's own exception: the fault itself is
      // the failure's text.
      PutOutOfService();
      return;
    }
  }
  state_ = TState::NotLoaded;
  const std::string configured = GivenModulePath(n);
  try {
    ChooseModulePath(n, configured);
  } catch (...) {
    // A path that cannot be made sense of, such as one with more ".." than folders.
    RecordFailure([&] { FatalError(MI_ERROR_CANNOT_LOAD_MODULE, {Utf8ToWide(configured)}); });
    PutOutOfService();
    return;
  }
  if (n >= 1) RememberModule(n);
  Start();
}

std::string TModule::GivenModulePath(int32_t n) const {
  if (n >= 1) return g_config->ReadString("modules", std::to_string(n));
  return arguments_.empty() ? std::string() : arguments_.front();
}

void TModule::RememberModule(int32_t n) {
  try {
    g_config->WriteInt("session", "MostRecentUsedModule", n);
  } catch (const EDying&) {
    // The module still runs; only the choice is not kept for the next start.
    AddLog(ChooseLiteral(u"Настройка не сохранена: %0", u"Setting not saved: %0"),
           {TakeErrorText()});
  }
}

void TModule::ChooseModulePath(int32_t n, const std::string& configured) {
  std::string path;
  if (n >= 1) {
    path = IsAbsolutePath(configured) ? configured : JoinPath(Host().base_path, configured);
  } else {
    // A path on the command line means what it meant in the shell.
    path = IsAbsolutePath(configured) ? configured : JoinPath(Host().launch_directory, configured);
  }
  path = NormalizePath(path);
  library_file_name_ = WithLibrarySuffix(path);
  module_directory_ = NormalizeDirectory(path);
  relative_module_directory_ = RelativeTo(module_directory_, Host().working_directory);
  copy_directory_ =
      AsDirectory(NormalizePath(g_config->ReadPath("modules", "PutRecompiledModulesTo_win32")));
}

void TModule::Start() {
  bool failed = false;
  try {
    HandOver(copy_directory_ + library_file_name_, THandOver::Start);
  } catch (...) {
    failed = true;
  }
  if (failed) PutOutOfService();
}

void TModule::CopyModuleFile(const std::string& copy) {
  const std::string source = module_directory_ + library_file_name_;
  if (!platform::IsRegularFile(source)) FatalError(MI_ERROR_MODULE_MISSING, {Utf8ToWide(source)});
  loaded_file_time_ = platform::FileTimeNs(source);
  CopyLibrary(source, copy);
}

void TModule::HandOver(const std::string& copy, THandOver how) {
  const bool start = how == THandOver::Start;
  if (start) VerboseLog(MI_LOG_ATTACHING_MODULE, {LibraryNameText()});
  try {
    if (start) CopyModuleFile(copy);
    LoadLibraryFile(copy);
    Bind();
    CallIntoModule(kExportSetCallback, [this] { callback_entry_(&HostLookup); });
  } catch (...) {
    FatalError(MI_ERROR_CANNOT_LOAD_MODULE, {LibraryNameText()});
  }
  if (start) VerboseLogSuccess();
  try {
    Init();
  } catch (...) {
    if (start) throw;
    FatalError(MI_ERROR_CANNOT_LOAD_MODULE, {LibraryNameText()});
  }
}

void TModule::CopyLibrary(const std::string& source, const std::string& target) {
  try {
    const platform::Status deleted =
        platform::FileExists(target) ? platform::DeleteFile(target) : platform::Status();
    if (!deleted.Ok()) {
      SetLastErrorText(deleted.Code(), deleted.Text());
      FatalError(MI_ERROR_CANNOT_DESTROY_FILE, {Utf8ToWide(target)});
    }
    const platform::Status made = platform::MakeDirectories(NormalizeDirectory(target));
    if (!made.Ok()) throw std::runtime_error(made.Text());
    // The copy lands under a temporary name and is renamed into place, so
    // a copy that fails half-way never leaves a broken library behind.
    const platform::Status copied = platform::CopyFile(source, target);
    if (!copied.Ok()) throw std::runtime_error(copied.Text());
  } catch (...) {
    FatalError(MI_CANNOT_COPY_MODULE_DLL, {Utf8ToWide(source), Utf8ToWide(target)});
  }
}

namespace {

// The probe's time when the watchdog has no limit: a constructor that has
// not returned by then is taken for one that never will.
constexpr int kDefaultProbeLimitSeconds = 5;

// zokprobe as it is laid out next to the program: in the base path, else
// in the program's own folder; empty when neither holds it.
std::string ProbeProgramPath() {
  const std::string program = platform::ProgramPath();
  for (const std::string& folder :
       {Host().base_path, program.empty() ? std::string() : NormalizeDirectory(program)}) {
    if (folder.empty()) continue;
    const std::string candidate = AsDirectory(folder) + platform::kProbeProgramName;
    if (platform::IsRegularFile(candidate)) return candidate;
  }
  return {};
}

// The report's lines as the log breaks lines.
std::u16string ReportText(const std::string& report) {
  std::string lines;
  for (char c : report) lines += c == '\n' ? std::string("\n\r") : std::string(1, c);
  return Utf8ToWide(lines);
}

// The library's static constructors run in the loader, where no guard can
// stop them: they run in the probe first, and a library whose constructors
// fail there is not loaded.
void ProbeStaticConstructors(const std::string& path) {
  // With the guard off, their faults go where every other one goes.
  if (!platform::FaultHandlersInstalled()) return;
  const std::string probe = ProbeProgramPath();
  if (probe.empty()) {
    static bool told = false;
    if (!told) {
      told = true;
      VerboseLog(WideToCp1251(ChooseLiteral(
                     u"Рядом с программой нет %0: статические конструкторы библиотек модулей "
                     u"не опробуются заранее в отдельном процессе.",
                     u"%0 is not next to the program: the static constructors of module "
                     u"libraries are not tried in a separate process first.")),
                 {Utf8ToWide(platform::kProbeProgramName)});
    }
    return;
  }
  const int limit = platform::WatchdogLimitSeconds();
  const platform::ProbeResult probed =
      platform::ProbeLibrary(probe, path, (limit > 0 ? limit : kDefaultProbeLimitSeconds) * 1000);
  switch (probed.outcome) {
    case platform::ProbeResult::Outcome::Loaded:
      return;
    case platform::ProbeResult::Outcome::NotLoadable:
      // As the host's own load would say it.
      throw std::runtime_error("LoadLibrary() returned zero.\n\r" + probed.report);
    case platform::ProbeResult::Outcome::Failed:
      throw std::runtime_error(
          WideToUtf8(Format(ChooseLiteral(u"Статические конструкторы модуля дали сбой: %0",
                                          u"The module's static constructors failed: %0"),
                            {ReportText(probed.report)})));
    case platform::ProbeResult::Outcome::NotRun:
      AddLog(ChooseLiteral(u"Статические конструкторы модуля не удалось опробовать в отдельном "
                           u"процессе (%0); библиотека загружается без этой проверки.",
                           u"The module's static constructors could not be tried in a separate "
                           u"process (%0); the library is loaded without that check."),
             {ReportText(probed.report)});
      return;
  }
}

}  // namespace

void TModule::LoadLibraryFile(const std::string& path) {
  ClearLastError();
  ProbeStaticConstructors(path);
  platform::Result<std::unique_ptr<platform::DynamicLibrary>> opened =
      platform::DynamicLibrary::Open(path);
  if (!opened.Ok()) {
    throw std::runtime_error("LoadLibrary() returned zero.\n\r" + opened.Error().Text());
  }
  library_ = std::move(opened).Value();
  library_->MarkAsModuleCode();
}

void TModule::Bind() {
  init_entry_ = reinterpret_cast<TZokModuleInit>(library_->Resolve(kExportModuleInit));
  message_entry_ = reinterpret_cast<TSendMsg>(library_->Resolve(kExportSendMsg));
  callback_entry_ = reinterpret_cast<TSetCallback>(library_->Resolve(kExportSetCallback));
  if (!init_entry_ || !message_entry_ || !callback_entry_) {
    FatalError(MI_ERROR_INVALID_MODULE, {LibraryNameText()});
  }
}

void TModule::Init() {
  VerboseLog(MI_LOG_INITIALIZING_MODULE, {LibraryNameText()});
  try {
    const std::string module_path = relative_module_directory_ + library_file_name_;
    const std::string session_path = Host().session_path;
    const std::string save_path = Host().save_path;
    CallIntoModule(kExportModuleInit, [&] {
      init_entry_(module_path.c_str(), session_path.c_str(), save_path.c_str());
    });
    VerboseLogSuccess();
    state_ = TState::InService;
  } catch (...) {
    FatalError(MI_ERROR_MODULE_CRASHED_AT_LOADING, {LibraryNameText()});
  }
}

int32_t TModule::Dispatch(int32_t code, int32_t a, int32_t b, int32_t c) {
  if (code == Re_OnGetFocus || code == Re_OnLoseFocus || code == Re_OnCreate) return 0;
  if (state_ == TState::InService) return Send(code, a, b, c);
  if (code == Re_OnPress && a == keys::kSpace) {
    ReloadModule();
    // The crash screen opened the console; the game is back, so it goes.
    if (InService() && g_console != nullptr) g_console->SetOpen(false);
  } else if (code == Re_OnPress && a == keys::kEscape) {
    RequestQuit();
  }
  return 0;
}

int32_t TModule::Send(int32_t code, int32_t a, int32_t b, int32_t c) {
  if (!InService() || code == Re_OnCreate) return 0;
  int32_t result = 0;
  bool failed = false;
  const std::string code_name = CbMessageName(code);
  try {
    CallIntoModule(code_name, [&] { result = message_entry_(code, a, b, c); });
  } catch (...) {
    failed = true;
    RecordFailure([&] { FatalError(MI_ERROR_MODULE_CRASHED, {LibraryNameText(), code_name}); });
  }
  if (!failed) {
    // A reload's new build has completed its first frame: it stays.
    if (code == Re_OnCycle) DropKeptSession();
    return result;
  }
  // Inside another call into the module (a host function that sent an
  // event), the module's frames are still on the stack: unwind them to the
  // outermost guard, which unloads. Until then no event reaches the module.
  if (call_depth_ > 0) {
    state_ = TState::OutOfService;
    throw EDying("The module crashed inside a nested call.");
  }
  PutOutOfService();
  // Rolled back: the frame is the previous build's to draw.
  if (code == Re_OnCycle && InService()) return Send(code, a, b, c);
  return 0;
}

void TModule::NoticeStoppedThreads() {
  platform::ThreadStop stop;
  while (platform::TakeThreadStop(stop)) {
    const std::u16string thread =
        Format(u"tid %0, \"%1\"", {stop.tid, Utf8ToWide(stop.thread_name)});
    std::u16string what;
    // Named from the debug information while the library is loaded; its
    // offset otherwise.
    std::u16string where = FramesLocationText(stop.frames, LoadedLibraryPath());
    where = where.empty() ? u" " + ChooseLiteral(u"в ", u"at ") +
                                Utf8ToWide(platform::CodeAddressText(stop.pc))
                          : where;
    if (stop.signal_number != 0) {
      what = Format(ChooseLiteral(u"дал сбой: %0%1", u"faulted: %0%1"),
                    {platform::FaultName(stop.signal_number), where});
    } else {
      const platform::GuardStop exit = platform::DescribeStop(stop.exit_code);
      what = Format(ChooseLiteral(u"вызвал %0(%1)%2", u"called %0(%1)%2"),
                    {exit.exit_function, exit.exit_status, where});
    }
    const std::u16string text =
        Format(ChooseLiteral(
                   u"Поток модуля %0 (%1) %2; поток остановлен навсегда, модуль выведен из работы.",
                   u"A thread of the module %0 (%1) %2; the thread is stopped for good and the "
                   u"module is out of service."),
               {LibraryNameText(), thread, what});
    // A thread of a module already out of service only needs telling.
    if (state_ != TState::InService) {
      AddLog(text);
      continue;
    }
    RecordFailure([&] { FatalErrorWide(text); });
    PutOutOfService();
  }
}

void TModule::PutOutOfService(TState state) {
  state_ = state;
  RecordFailure([this] { Unload(); });
  failure_text_ = TakeErrorText();
  if (!thrown_at_.empty()) failure_text_ += u"\n\r" + thrown_at_;
  thrown_at_.clear();
  // A reload's new build that failed before its first frame: the failure
  // is the reload's, and the previous build may take over again.
  const bool reloading = kept_session_.Holding();
  if (reloading || state == TState::ReloadPending) LogAttemptFailed(failure_text_);
  if (reloading) {
    if (RollBack()) return;
    state_ = state;
  }
  if (state != TState::ReloadPending) AddLog(MI_DEVMODE_MODULE_UNLOADED, {failure_text_});
}

void TModule::Unload() {
  // A module that failed stays out of service without its library.
  if (state_ == TState::InService) state_ = TState::NotLoaded;
  init_entry_ = nullptr;
  message_entry_ = nullptr;
  callback_entry_ = nullptr;
  if (!library_) return;
  const std::string path = library_->Path();
  // dlclose runs the module's static destructors: module code again.
  int fault = 0;
  {
    const platform::WatchedCall watched;
    fault = platform::RunGuarded([this] { library_.reset(); });
  }
  if (fault != 0) throw EModuleFault(fault, "dlclose", FaultLocationText(path));
  if (platform::DynamicLibrary::IsMapped(path)) {
    AddLog(
        "WARNING: \"%0\" is still mapped after unloading; a rebuilt module may not take its place.",
        {Utf8ToWide(path)});
  }
}
