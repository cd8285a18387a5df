// The module manager: chooses the module library, copies it aside, loads
// the copy, binds and initialises it, forwards events to it and unloads
// it. Whatever the module does, the host keeps running: every failure
// leaves the manager out of service, waiting for a fixed library, unless a
// reload's new build failed and the previous one can take over again.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/base/engine_object.h"
#include "host/modules/kept_session.h"
#include "host/platform/dynamic_library.h"
#include "host/platform/fault_guard.h"
#include "host/platform/watchdog.h"
#include "shared/zok_protocol.h"

// A hardware fault (bad pointer, division by zero, abort, stack overflow)
// inside module code, a call the watchdog stopped, or the module's call of
// exit(), turned into an exception at the host's guard. code is what the
// guard returned; call names the module call it stopped; where, when
// known, names the function it stopped in and its callers in the module.
class EModuleFault : public std::runtime_error {
 public:
  explicit EModuleFault(int code, const std::string& call = std::string(),
                        const std::u16string& where = std::u16string());
};

class TModule : public TEngineObject {
 public:
  // Chooses and starts the first module: the one named on the command line
  // (arguments after the program name), else the most recently used one.
  explicit TModule(std::vector<std::string> arguments);
  ~TModule() override;
  const char* ClassName() const override { return "TModule"; }

  // Shutdown: Re_OnDestroy to a module in service, then unload.
  void Destroy() override;

  // Unloads the current module, then loads module n (1..10), or for n = 0
  // the one named on the command line.
  void Switch(int32_t n);

  // The single entry for events from the window.
  int32_t Dispatch(int32_t code, int32_t a, int32_t b, int32_t c);
  // Calls the module's sendmsg under a guard.
  int32_t Send(int32_t code, int32_t a, int32_t b, int32_t c);
  void Unload();

  // Every frame: a rebuilt library (new, stable, complete) is reloaded.
  void CheckRecompiled();
  // Every frame: a thread of the module that faulted or called exit() was
  // stopped for good; the module goes out of service and the log says
  // which thread.
  void NoticeStoppedThreads();
  // Swaps in the library file as it is now: the running module saves its
  // session, the new one restores it. True when the new module runs or
  // the file was not readable yet; false when the reload failed.
  bool ReloadModule();
  // True when the last reload's new build failed and the previous build
  // runs again, with the state it had.
  bool RolledBack() const { return rolled_back_; }
  // Reads of the library file that failed in the reload under way.
  int32_t ReloadAttempts() const { return reload_attempts_; }
  // Why the module last went out of service, or why the last reload failed.
  const std::u16string& LastFailureText() const { return failure_text_; }

  bool InService() const { return state_ == TState::InService; }
  const std::string& LibraryFileName() const { return library_file_name_; }
  const std::string& ModuleDirectory() const { return module_directory_; }
  const std::string& CopyDirectory() const { return copy_directory_; }
  int64_t LoadedFileTime() const { return loaded_file_time_; }

  // Copies source to target for loading.
  static void CopyLibrary(const std::string& source, const std::string& target);

 private:
  enum class TState {
    NotLoaded,     // before a start, and once a module in service is unloaded
    InService,     // events reach the module
    OutOfService,  // a failure unloaded it; Space or a rebuilt library retries
    // A reload read the new library but could not start it: the reload is
    // still under way, and Space or a rebuilt library retries it.
    ReloadPending,
  };
  // A start copies the module's file and logs the loading as a step of its
  // own; a reload has written the copy already and names any failure, in
  // init too, as a library that cannot be loaded.
  enum class THandOver { Start, Reload };

  // The [modules] entry of module n, or for n = 0 the path given on the
  // command line.
  std::string GivenModulePath(int32_t n) const;
  void ChooseModulePath(int32_t n, const std::string& configured);
  // Keeps n as the module to start with next time.
  void RememberModule(int32_t n);
  // The library's file name as the messages show it.
  std::u16string LibraryNameText() const;
  void Start();
  // Copies the module's file to the copy that is loaded.
  void CopyModuleFile(const std::string& copy);
  // Loads the copy and hands control to the module in it: binds the
  // exports, gives it the host's functions and runs its init.
  void HandOver(const std::string& copy, THandOver how);
  void LoadLibraryFile(const std::string& path);
  void Bind();
  void Init();
  // Runs a call into module code, named what for the log: faults, a hang
  // the watchdog stops and exit() become EModuleFault, and the depth of
  // nested module calls is counted.
  template <typename F>
  void CallIntoModule(const std::string& what, F&& call) {
    const platform::WatchedCall watched(ending_ ? platform::WatchedCall::OnQuit::Finish
                                                : platform::WatchedCall::OnQuit::CutShort);
    if (call_depth_ == 0) thrown_at_.clear();
    ++call_depth_;
    int fault = 0;
    try {
      fault = platform::RunGuarded(call);
    } catch (...) {
      --call_depth_;
      NoteThrowSite();
      throw;
    }
    --call_depth_;
    if (fault != 0) throw EModuleFault(fault, what, FaultLocationText(LoadedLibraryPath()));
  }
  std::string LoadedLibraryPath() const;
  // Where in the loaded library the guard stopped the call, as a text to
  // append to what stopped it; empty when not in it.
  static std::u16string FaultLocationText(const std::string& library_path);
  // " in F at file:line" and the callers above it, for the frames in the library.
  static std::u16string FramesLocationText(const std::vector<uintptr_t>& frames,
                                           const std::string& library_path);
  // In a handler of an exception out of the module: keeps the line naming
  // where the module threw it, unless one is kept already.
  void NoteThrowSite();
  // The one way out of service, for every failure: unloads, keeps the
  // recorded failure's text and logs it. state is OutOfService or
  // ReloadPending. Called outside any handler of the module's exceptions:
  // their objects live in the library it unloads.
  void PutOutOfService(TState state = TState::OutOfService);
  static void LogAttemptFailed(const std::u16string& why);
  bool ReadNewLibrary();
  // After a failed read: true, with the failure reported once, when the
  // file has failed unchanged often enough to be taken as a failed file.
  bool GiveUpOnUnchangedFile();
  // Moves the running copy aside as the backup.
  void KeepAsBackup(const std::string& copy);
  std::string BackupFile() const;
  void WriteNewLibrary();
  // A reload that fails is not tried again until the file changes.
  void RememberFailedFile();

  // Rollback of a failed reload (rollback.cpp). The session file the module
  // reads, as the host sees it.
  std::string SessionFile() const;
  // Right after the running module saved its session for a reload: keeps
  // that file, so that a new build failing before its first frame can be
  // rolled back.
  void PrepareRollback();
  // The new build failed before its first frame, and is unloaded: the kept
  // session and the previous copy go back in service. False, with the
  // reason logged, when the previous build cannot start either.
  bool RollBack();
  // The new build completed its first frame, or the reload is over by
  // other means: the kept session is let go.
  void DropKeptSession();

  std::vector<std::string> arguments_;
  std::string library_file_name_;
  std::string module_directory_;
  std::string copy_directory_;
  std::string relative_module_directory_;
  std::unique_ptr<platform::DynamicLibrary> library_;
  TZokModuleInit init_entry_ = nullptr;
  TSendMsg message_entry_ = nullptr;
  TSetCallback callback_entry_ = nullptr;
  TState state_ = TState::NotLoaded;
  std::u16string failure_text_;
  int64_t loaded_file_time_ = 0;
  int32_t check_period_ = 0;
  int call_depth_ = 0;
  // Destroy is under way: a quit signal does not cut the session's save short.
  bool ending_ = false;
  // Where the module threw the exception that ended the outermost call,
  // for the failure's text.
  std::u16string thrown_at_;

  // Hot reload.
  int32_t reload_attempts_ = 0;
  int64_t failed_file_time_ = 0;
  int64_t failed_file_size_ = -1;
  int64_t last_check_ms_ = 0;
  std::string read_error_;
  std::string reload_buffer_;
  // The file as the previous check saw it: a file is taken only when a
  // second look finds it unchanged, so a build still writing is left alone.
  int64_t seen_file_time_ = -1;
  int64_t seen_file_size_ = -1;
  // Reads that failed on the same file, unchanged in between.
  static constexpr int32_t kFailedReadsOfUnchangedFile = 3;
  int32_t unchanged_failed_reads_ = 0;
  int64_t failed_read_time_ = -1;
  int64_t failed_read_size_ = -1;

  // Rollback: [modules] RollbackOnFailedReload, and the session kept from
  // the reload under way until the new build completes its first frame.
  bool rollback_on_failed_reload_ = false;
  TKeptSession kept_session_;
  bool rolled_back_ = false;
};

// The one module manager, for the window's event handlers and hot keys.
extern TModule* g_module;
