// Hot reload: a rebuilt module library replaces the running one, which
// hands its state over through its session file.
#include <utility>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/messages/message_container.h"
#include "host/modules/cl_module.h"
#include "host/platform/atomic_file.h"
#include "host/platform/clock.h"
#include "host/platform/file_system.h"
#include "host/platform/readable_file.h"
#include "shared/text_codes.h"

namespace {

// Monotonic, so a change of the wall clock never stalls the checks.
int64_t MillisecondsSinceStart() {
  return (platform::MonotonicNs() - Host().start_mono_ns) / 1000000;
}

std::string BackupName(const std::string& copy) {
  const size_t dot = copy.rfind('.');
  const size_t slash = copy.rfind('/');
  const bool has_extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? copy.substr(0, dot) : copy) + ".back";
}

template <typename T>
T ReadLittleEndian(const std::string& bytes, size_t offset) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    value |= static_cast<T>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  }
  return value;
}

// A linker writes the section headers last, at the end of the file: a
// 64-bit ELF file that reaches past them is whole.
bool IsCompleteElf(const std::string& bytes) {
  constexpr size_t kHeaderSize = 64;
  if (bytes.size() < kHeaderSize || bytes.compare(0, 4,
                                                  "\x7f"
                                                  "ELF") != 0)
    return false;
  const uint64_t section_headers = ReadLittleEndian<uint64_t>(bytes, 0x28);
  const uint64_t entry_size = ReadLittleEndian<uint16_t>(bytes, 0x3A);
  const uint64_t entries = ReadLittleEndian<uint16_t>(bytes, 0x3C);
  return section_headers <= bytes.size() && entry_size * entries <= bytes.size() - section_headers;
}

}  // namespace

void TModule::LogAttemptFailed(const std::u16string& why) {
  AddLog(ChooseLiteral(u"Попытка провалилась. %0", u"Attempt failed. %0"), {why});
}

void TModule::CheckRecompiled() {
  if (library_file_name_.empty()) return;
  const int64_t now = MillisecondsSinceStart();
  if (now < last_check_ms_ + check_period_) return;
  last_check_ms_ = now;

  const std::string source = module_directory_ + library_file_name_;
  const int64_t age = platform::FileTimeNs(source);
  const int64_t size = platform::FileSize(source);
  const bool stable = age == seen_file_time_ && size == seen_file_size_;
  seen_file_time_ = age;
  seen_file_size_ = size;
  const bool failed_before = age == failed_file_time_ && size == failed_file_size_;
  if (age > 0 && age != loaded_file_time_ && !failed_before && stable) ReloadModule();
}

// reload_attempts_ counts on while a reload is under way: through reads
// that fail and through a new library that cannot start. It starts again
// once a module runs from the new file, the file is given up, or the old
// module cannot be unloaded.
bool TModule::ReloadModule() {
  VerboseLog("Trying to replace the module %0 with the new, recompiled version...",
             {LibraryNameText()});
  if (!ReadNewLibrary()) {
    ++reload_attempts_;
    VerboseLog("Attempt #%0 to read \"%1\" failed with \"%2\".",
               {reload_attempts_, Utf8ToWide(module_directory_ + library_file_name_),
                Utf8ToWide(read_error_)});
    return !GiveUpOnUnchangedFile();
  }
  unchanged_failed_reads_ = 0;
  rolled_back_ = false;
  // A build that never ran a frame is not gone back to once another comes.
  DropKeptSession();

  try {
    loaded_file_time_ = 0;
    const bool was_in_service = InService();
    Dispatch(Re_OnUnload, 0, 0, 0);
    // Only a module that has just saved its session can be rolled back to.
    const bool saved = was_in_service && InService();
    Unload();
    if (saved) PrepareRollback();
  } catch (...) {
    reload_attempts_ = 0;
    FatalError(MI_CRASHED_UNLOADING_MODULE, {LibraryNameText()});
  }
  bool failed = false;
  try {
    const std::string copy = copy_directory_ + library_file_name_;
    // A module that was missing at start-up has no previous copy to keep.
    if (platform::FileExists(copy)) KeepAsBackup(copy);
    WriteNewLibrary();
    HandOver(copy, THandOver::Reload);
    loaded_file_time_ = platform::FileTimeNs(module_directory_ + library_file_name_);
  } catch (...) {
    failed = true;
  }
  if (failed) {
    RememberFailedFile();
    PutOutOfService(TState::ReloadPending);
    return false;
  }
  reload_attempts_ = 0;
  Dispatch(Re_OnLoad, 0, 0, 0);
  return !rolled_back_;
}

void TModule::RememberFailedFile() {
  const std::string source = module_directory_ + library_file_name_;
  failed_file_time_ = platform::FileTimeNs(source);
  if (failed_file_time_ < 0) failed_file_time_ = 0;
  failed_file_size_ = platform::FileSize(source);
}

bool TModule::GiveUpOnUnchangedFile() {
  const std::string source = module_directory_ + library_file_name_;
  const int64_t age = platform::FileTimeNs(source);
  const int64_t size = platform::FileSize(source);
  if (age <= 0) return false;  // no file: nothing finished writing it
  const bool unchanged = age == failed_read_time_ && size == failed_read_size_;
  unchanged_failed_reads_ = unchanged ? unchanged_failed_reads_ + 1 : 1;
  failed_read_time_ = age;
  failed_read_size_ = size;
  // A build still writing changes the file; one that stays as it is has
  // finished, and what it left is not a library.
  if (unchanged_failed_reads_ < kFailedReadsOfUnchangedFile) return false;
  unchanged_failed_reads_ = 0;
  reload_attempts_ = 0;
  failed_file_time_ = age;
  failed_file_size_ = size;
  failure_text_ = Format(ChooseLiteral(u"Файл \"%0\" не меняется, но это не готовая библиотека: %1",
                                       u"\"%0\" stays as it is but is not a complete library: %1"),
                         {Utf8ToWide(source), Utf8ToWide(read_error_)});
  LogAttemptFailed(failure_text_);
  return true;
}

bool TModule::ReadNewLibrary() {
  read_error_.clear();
  try {
    const std::string path = module_directory_ + library_file_name_;
    platform::Result<std::string> read = platform::ReadWholeFile(path);
    if (!read.Ok()) throw std::runtime_error("Cannot open \"" + path + "\".");
    std::string bytes = std::move(read).Value();
    if (bytes.empty()) {
      throw std::runtime_error("Zero DLL file size -- possibly, compilation still in progress.");
    }
    if (!IsCompleteElf(bytes)) {
      throw std::runtime_error(
          "Not a complete shared library yet -- possibly, compilation still in progress.");
    }
    reload_buffer_ = std::move(bytes);
    return true;
  } catch (const std::exception& e) {
    read_error_ = e.what();
    return false;
  }
}

std::string TModule::BackupFile() const {
  return BackupName(copy_directory_ + library_file_name_);
}

void TModule::KeepAsBackup(const std::string& copy) {
  // A rename: the old copy is not needed under its name any more, and
  // moving it costs nothing where copying it costs its size twice.
  const std::string backup = BackupName(copy);
  const platform::Status renamed = platform::RenameOver(copy, backup);
  if (!renamed.Ok()) {
    SetLastErrorText(renamed.Code(), renamed.Text());
    FatalError(MI_CANNOT_COPY_MODULE_DLL, {Utf8ToWide(copy), Utf8ToWide(backup)});
  }
}

void TModule::WriteNewLibrary() {
  // The old copy may still be mapped: it is replaced by a rename, never
  // overwritten in place.
  const std::string copy = copy_directory_ + library_file_name_;
  platform::Status written = platform::MakeDirectories(copy_directory_);
  // The copy is made again from the module's file at every start, so it
  // need not wait for the disk.
  if (written.Ok()) {
    written = platform::WriteFileAtomically(copy, reload_buffer_, platform::TDurability::Unflushed);
  }
  reload_buffer_.clear();
  reload_buffer_.shrink_to_fit();
  if (!written.Ok()) {
    SetLastErrorText(written.Code(), written.Text());
    FatalError(MI_CANNOT_COPY_MODULE_DLL,
               {Utf8ToWide(module_directory_ + library_file_name_), Utf8ToWide(copy)});
  }
}
