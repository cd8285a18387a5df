// Rollback of a failed reload: when a new build fails before its first
// frame, the previous copy goes back in service with the session the
// running module saved for the swap, so a bad build never costs the state.
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/messages/message_container.h"
#include "host/modules/cl_module.h"
#include "host/platform/dynamic_library.h"
#include "host/platform/file_system.h"
#include "shared/text_codes.h"

namespace {

[[noreturn]] void FailWithStatus(const platform::Status& status, const std::u16string& text) {
  SetLastErrorText(status.Code(), status.Text());
  FatalErrorWide(text);
}

}  // namespace

std::string TModule::SessionFile() const {
  // The module names its session after its library, without the extension.
  const size_t dot = library_file_name_.rfind('.');
  const std::string stem =
      dot == std::string::npos || dot == 0 ? library_file_name_ : library_file_name_.substr(0, dot);
  return PathUnder(Host().working_directory, Host().session_path + stem + ".zok");
}

void TModule::PrepareRollback() {
  if (!rollback_on_failed_reload_) return;
  const std::string session = SessionFile();
  const platform::Status kept = kept_session_.Keep(session);
  if (kept.Ok()) return;
  AddLog(ChooseLiteral(u"Сессию \"%0\" не удалось сохранить для отката (%1): если новая сборка "
                       u"не запустится, модуль будет выведен из работы.",
                       u"The session \"%0\" could not be kept for a rollback (%1): should the "
                       u"new build fail, the module goes out of service."),
         {Utf8ToWide(session), Utf8ToWide(kept.Text())});
}

bool TModule::RollBack() {
  RememberFailedFile();
  loaded_file_time_ = 0;
  const std::string copy = copy_directory_ + library_file_name_;
  const std::string backup = BackupFile();
  const std::string kept = kept_session_.KeptFile();
  bool failed = false;
  try {
    // The session first: whatever happens next, it is as the running
    // module saved it.
    const platform::Status put_back = kept_session_.PutBack();
    if (!put_back.Ok()) {
      FailWithStatus(put_back,
                     Format(ChooseLiteral(u"Сохранённая сессия \"%0\" не возвращена на место.",
                                          u"The kept session \"%0\" could not be put back."),
                            {Utf8ToWide(kept)}));
    }
    // The loader would hand back a library still mapped under the copy's
    // name: the failed build.
    if (platform::DynamicLibrary::IsMapped(copy)) {
      FatalErrorWide(Format(ChooseLiteral(u"Новая сборка \"%0\" осталась загруженной.",
                                          u"The new build \"%0\" is still loaded."),
                            {Utf8ToWide(copy)}));
    }
    if (!platform::IsRegularFile(backup)) {
      FatalErrorWide(Format(
          ChooseLiteral(u"Предыдущей копии \"%0\" нет.", u"The previous copy \"%0\" is missing."),
          {Utf8ToWide(backup)}));
    }
    const platform::Status renamed = platform::RenameOver(backup, copy);
    if (!renamed.Ok()) {
      SetLastErrorText(renamed.Code(), renamed.Text());
      FatalError(MI_CANNOT_COPY_MODULE_DLL, {Utf8ToWide(backup), Utf8ToWide(copy)});
    }
    HandOver(copy, THandOver::Reload);
    // Called directly rather than sent: a failure here is the rollback's.
    try {
      CallIntoModule(CbMessageName(Re_OnLoad), [this] { message_entry_(Re_OnLoad, 0, 0, 0); });
    } catch (...) {
      FatalError(MI_ERROR_MODULE_CRASHED,
                 {LibraryNameText(), std::string(CbMessageName(Re_OnLoad))});
    }
  } catch (...) {
    failed = true;
  }
  if (failed) {
    RecordFailure([this] { Unload(); });
    AddLog(ChooseLiteral(u"Вернуть предыдущую сборку %0 тоже не удалось, модуль выведен из "
                         u"работы: %1",
                         u"Rolling back to the previous build of %0 failed too, so the module "
                         u"is out of service: %1"),
           {LibraryNameText(), TakeErrorText()});
    return false;
  }
  reload_attempts_ = 0;
  rolled_back_ = true;
  AddLog(ChooseLiteral(u"Новая сборка %0 не запустилась; возвращена предыдущая сборка; её "
                       u"состояние сохранено; исправьте ошибку выше и соберите заново.",
                       u"The new build of %0 failed; rolled back to the previous build; its state "
                       u"is kept; fix the error above and rebuild."),
         {LibraryNameText()});
  // The new module said it set the session aside for a new start; it did
  // not come to that.
  if (!kept_session_.ReturnedSetAside().empty()) {
    AddLog(ChooseLiteral(u"Файл сессии, отложенный новой сборкой как \"%0\", возвращён на место; "
                         u"новая сессия не начинается.",
                         u"The session file the new build moved aside as \"%0\" is back in place; "
                         u"no new session begins."),
           {Utf8ToWide(kept_session_.ReturnedSetAside())});
  }
  return true;
}

void TModule::DropKeptSession() {
  if (!kept_session_.Holding()) return;
  const std::string kept = kept_session_.KeptFile();
  const platform::Status dropped = kept_session_.Drop();
  if (dropped.Ok()) return;
  AddLog(ChooseLiteral(u"Не удалось удалить \"%0\": %1", u"Could not remove \"%0\": %1"),
         {Utf8ToWide(kept), Utf8ToWide(dropped.Text())});
}
