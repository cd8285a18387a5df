// The session kept across a reload: whatever a failing new build did to the
// session file, putting it back leaves the file the old module saved and
// nothing beside it.
#include "host/modules/kept_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

class KeptSession : public testing::Test {
 protected:
  std::string Session() const { return dir_ / "mod.zok"; }
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // What a module does: a new file renamed into place, or the file renamed away.
  void Replace(const std::string& bytes) const {
    dir_.Write("mod.zok.$$$", bytes);
    std::filesystem::rename(dir_ / "mod.zok.$$$", Session());
  }
  void MoveAside(const std::string& name) const { std::filesystem::rename(Session(), dir_ / name); }

  TempDir dir_;
};

TEST_F(KeptSession, PutBackRestoresWhatWasSavedWhateverTheNewBuildDid) {
  struct Case {
    const char* what;
    const char* older_set_aside;  // a .bad of an earlier failure, or null
    std::function<void()> new_build;
    std::vector<std::string> files;
    const char* returned;  // the set-aside name taken back, "" for none
  };
  const std::vector<Case> cases = {
      {"left it alone", nullptr, [] {}, {"mod.zok"}, ""},
      {"moved it aside", nullptr, [this] { MoveAside("mod.zok.bad"); }, {"mod.zok"}, "mod.zok.bad"},
      {"moved it aside beside an older one",
       "mod.zok.bad",
       [this] { MoveAside("mod.zok.bad.1"); },
       {"mod.zok", "mod.zok.bad"},
       "mod.zok.bad.1"},
      {"replaced it", nullptr, [this] { Replace("the new build's"); }, {"mod.zok"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.Path());
    std::filesystem::create_directories(dir_.Path());
    if (c.older_set_aside != nullptr) dir_.Write(c.older_set_aside, "older");
    dir_.Write("mod.zok", "saved");
    TKeptSession kept;
    ASSERT_TRUE(kept.Keep(Session()).Ok());
    EXPECT_TRUE(kept.Holding());
    c.new_build();
    const platform::Status put_back = kept.PutBack();
    EXPECT_TRUE(put_back.Ok()) << put_back.Text();
    EXPECT_FALSE(kept.Holding());
    EXPECT_EQ(dir_.Read("mod.zok"), "saved");
    EXPECT_EQ(List(), c.files);
    const std::string returned = kept.ReturnedSetAside();
    EXPECT_EQ(returned.substr(returned.find_last_of('/') + 1), c.returned);
    if (c.older_set_aside != nullptr) {
      EXPECT_EQ(dir_.Read(c.older_set_aside), "older");
    }
  }
}

// No session before the reload: none is made up, and one the new build
// wrote is not thrown away.
TEST_F(KeptSession, WithoutASessionNothingIsMadeOrRemoved) {
  TKeptSession kept;
  ASSERT_TRUE(kept.Keep(Session()).Ok());
  EXPECT_TRUE(kept.Holding());
  EXPECT_TRUE(kept.PutBack().Ok());
  EXPECT_EQ(List(), std::vector<std::string>{});

  ASSERT_TRUE(kept.Keep(Session()).Ok());
  Replace("the new build's");
  EXPECT_TRUE(kept.PutBack().Ok());
  EXPECT_EQ(dir_.Read("mod.zok"), "the new build's");
  EXPECT_EQ(List(), std::vector<std::string>{"mod.zok"});
}

TEST_F(KeptSession, DropLetsTheKeptCopyGoAndLeavesTheSession) {
  dir_.Write("mod.zok", "saved");
  dir_.Write("mod.zok.kept", "stale, from a run that was killed");
  TKeptSession kept;
  ASSERT_TRUE(kept.Keep(Session()).Ok());
  EXPECT_EQ(dir_.Read("mod.zok.kept"), "saved");
  Replace("the new build's");
  EXPECT_TRUE(kept.Drop().Ok());
  EXPECT_FALSE(kept.Holding());
  EXPECT_EQ(List(), std::vector<std::string>{"mod.zok"});
  EXPECT_EQ(dir_.Read("mod.zok"), "the new build's");
  EXPECT_TRUE(kept.Drop().Ok());  // nothing held: nothing to do
}

TEST_F(KeptSession, FailuresSayWhyAndLoseNothing) {
  dir_.Write("mod.zok", "saved");
  TKeptSession kept;

  // Something in the way of the kept copy: nothing is held.
  std::filesystem::create_directory(dir_ / "mod.zok.kept");
  EXPECT_FALSE(kept.Keep(Session()).Ok());
  EXPECT_FALSE(kept.Holding());
  std::filesystem::remove(dir_ / "mod.zok.kept");

  // The kept copy gone: what the new build moved aside still comes back.
  ASSERT_TRUE(kept.Keep(Session()).Ok());
  MoveAside("mod.zok.bad");
  std::filesystem::remove(dir_ / "mod.zok.kept");
  const platform::Status put_back = kept.PutBack();
  EXPECT_FALSE(put_back.Ok());
  EXPECT_EQ(put_back.Text(), "No such file or directory");
  EXPECT_FALSE(kept.Holding());
  EXPECT_EQ(List(), std::vector<std::string>{"mod.zok"});
  EXPECT_EQ(dir_.Read("mod.zok"), "saved");
}

}  // namespace
