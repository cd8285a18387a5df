#include "host/modules/kept_session.h"

#include "host/platform/file_system.h"

namespace {

// Beside the session file: a rename between the two never crosses a disk.
constexpr char kKeptSuffix[] = ".kept";

}  // namespace

std::string FreeSetAsideName(const std::string& session_file) {
  // The module's own rule (its session code), which the host must match to
  // find what a failing module moved aside.
  const std::string first = session_file + ".bad";
  std::string name = first;
  for (int number = 1; platform::IsRegularFile(name); ++number) {
    name = first + "." + std::to_string(number);
  }
  return name;
}

platform::Status TKeptSession::Keep(const std::string& session_file) {
  Forget();
  session_ = session_file;
  kept_ = session_file + kKeptSuffix;
  set_aside_ = FreeSetAsideName(session_file);
  had_session_ = platform::IsRegularFile(session_);
  if (had_session_) {
    const platform::Status kept = platform::LinkOrCopyFile(session_, kept_);
    if (!kept.Ok()) {
      Forget();
      return kept;
    }
  }
  holding_ = true;
  return {};
}

platform::Status TKeptSession::PutBack() {
  returned_set_aside_.clear();
  // With no session before the new build, whatever it wrote is left to the
  // previous build, which reads it as any start would.
  const platform::Status restored = holding_ && had_session_ ? Restore() : platform::Status();
  Forget();
  return restored;
}

platform::Status TKeptSession::Restore() {
  if (platform::IsRegularFile(set_aside_)) {
    const platform::Status returned = platform::RenameOver(set_aside_, session_);
    if (!returned.Ok()) return returned;
    returned_set_aside_ = set_aside_;
  }
  const platform::Status restored = platform::RenameOver(kept_, session_);
  if (!restored.Ok()) return restored;
  // Renaming a file over another name of itself leaves both names.
  if (platform::FileExists(kept_)) {
    const platform::Status removed = platform::DeleteFile(kept_);
    if (!removed.Ok()) return removed;
  }
  return {};
}

platform::Status TKeptSession::Drop() {
  const bool had_file = holding_ && had_session_;
  const std::string kept = kept_;
  Forget();
  if (!had_file || !platform::FileExists(kept)) return {};
  return platform::DeleteFile(kept);
}

void TKeptSession::Forget() {
  holding_ = false;
  had_session_ = false;
  session_.clear();
  kept_.clear();
  set_aside_.clear();
}
