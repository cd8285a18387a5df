// The session file a module saved just before a reload, kept aside until
// the new build has run a frame: if the new build fails, the file goes
// back as it was, whatever the new module did to it.
#pragma once

#include <string>

#include "host/platform/status.h"

class TKeptSession {
 public:
  // Keeps session_file as it is now (a missing file is kept as missing) and
  // notes the name under which a module that cannot read it moves it aside.
  platform::Status Keep(const std::string& session_file);
  bool Holding() const { return holding_; }
  // Where the kept content waits, for messages.
  const std::string& KeptFile() const { return kept_; }
  // Puts the session file back as it was kept: what the new module moved
  // aside comes back first, then the kept content over it, so no duplicate
  // of the same session is left behind. Either way the session is no longer
  // held; on failure the kept file stays on the disk.
  platform::Status PutBack();
  // What the last PutBack took back from where the new module moved the
  // session aside; empty when it had not moved it.
  const std::string& ReturnedSetAside() const { return returned_set_aside_; }
  // The new build runs: the kept content is not needed any more.
  platform::Status Drop();

 private:
  platform::Status Restore();
  void Forget();

  bool holding_ = false;
  bool had_session_ = false;
  std::string session_;
  std::string kept_;
  std::string set_aside_;
  std::string returned_set_aside_;
};

// The first of name.bad, name.bad.1, name.bad.2, ... that is free: where a
// module moves a session file it cannot read.
std::string FreeSetAsideName(const std::string& session_file);
