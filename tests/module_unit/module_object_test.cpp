// The module object: events, routing to the menu and the game, and the
// session file that carries it across unloads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "module/framework/mo_globopts.h"
#include "module/framework/mo_indexer.h"
#include "module/runtime/mo_session.h"
#include "module_unit/module_object_classes.h"
#include "shared/zok_protocol.h"
#include "support/temp_dir.h"

// The host's fatal-error exception as the module meets it: a class of that
// name raised inside a host function. (This test program has no host.)
class EDying : public std::runtime_error {
 public:
  // Stands in for the host's fatal exception; it derives from std::runtime_error like the module's
  // other failures here.
  explicit EDying(const std::string& text) : std::runtime_error(text) {}
};

namespace module_test {
namespace {

using persistence_test::FatalTextOf;
using persistence_test::LogHas;
using persistence_test::Narrow;

// The session file takes its name from the library's base name: TESSEL.so gives
// sessions/TESSEL.zok.
constexpr char kModulePath[] = "mods/TESSEL.so";
constexpr char kSessionFile[] = "sessions/TESSEL.zok";

// Compares the UTF-16 log lines directly, so non-ASCII pieces are matched as written.
bool WideLogHas(const std::u16string& piece) {
  for (const auto& line : persistence_test::LogLines()) {
    if (line.find(piece) != std::u16string::npos) return true;
  }
  return false;
}

// What a host's fatal-error function recorded.
std::vector<std::u16string>& HostReports() {
  // Static so that the capture-less lambda given to hf::FatalErrorText can reach it.
  static std::vector<std::u16string> reports;
  return reports;
}

// Runs as nobody while it lives when the test runs as root, whom no file
// permission stops.
class TUnprivileged {
 public:
  // Switches only the effective uid, which keeps the way back to 0 open for the destructor; runs
  // not started as root keep their uid.
  TUnprivileged() : was_root_(geteuid() == 0) {
    if (was_root_) {
      EXPECT_EQ(seteuid(65534), 0);
    }
  }
  ~TUnprivileged() {
    if (was_root_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }

 private:
  // Lets the destructor undo only what the constructor changed.
  bool was_root_;
};

class ModuleObjectTest : public persistence_test::TPersistenceTest {
 protected:
  // The base setup comes first; the advances list is static and would otherwise keep the values of
  // earlier tests.
  void SetUp() override {
    TPersistenceTest::SetUp();
    Host().Reset();
    Host().SetDefaultConfig();
    TFakeModuleHost::Bind();
    TRecordingGame::advances().clear();
    RegisterTestClasses();
  }
  // Nulls the pointer after deleting, so the next test's Start finds no object; host functions are
  // unbound before the base teardown.
  void TearDown() override {
    delete ModuleObject();
    ModuleObject() = nullptr;
    hf::UnbindAll();
    TPersistenceTest::TearDown();
  }

  static TFakeModuleHost& Host() { return TFakeModuleHost::Get(); }
  static void Start(const std::string& module_path = kModulePath,
                    const std::string& save_path = "saves/") {
    // The session directory is always "sessions/" here, which is where kSessionFile lives.
    ModuleStart(ModuleClassOf<TTestModule>(), module_path, "sessions/", save_path);
  }
  static TTestModule& Object() { return *static_cast<TTestModule*>(ModuleObject()); }
  // Answers the handler's result, which EventResultsAndFirstRunOnAnyFirstEvent checks for each
  // code.
  static int32_t Send(int32_t code, int32_t a = 0, int32_t b = 0) {
    return MessageHandler(code, a, b, 0);
  }
  // Unloads the library the way the host does, then starts it again.
  static void Reload(const std::string& module_path = kModulePath,
                     const std::string& save_path = "saves/") {
    // The unload writes the session but leaves the object alive, so it is freed here before Start
    // reads the session back.
    Send(Re_OnUnload);
    delete ModuleObject();
    Start(module_path, save_path);
  }
  static bool Called(const std::string& call) {
    // Matches a whole recorded event only, not a part of one.
    return std::find(Events().begin(), Events().end(), call) != Events().end();
  }
  static TRecordingGame& AddGame(bool renders = false) {
    auto* game = new TRecordingGame();
    // Nonzero f_renders makes Render report a drawn frame, so a game added with false leads to
    // GameNotRendered.
    game->f_renders = renders ? 1 : 0;
    Object().Game = game;
    return *game;
  }
  // root(1) with children 2 and 4; 2 has child 3.
  static TMenu& AddMenu() {
    auto* root = new TRecordingControl(1);
    auto* first = new TRecordingControl(2);
    first->AddChild(new TRecordingControl(3));
    root->AddChild(first);
    root->AddChild(new TRecordingControl(4));
    // The menu's Control list then holds the four controls in the order 1, 2, 3, 4, which later
    // tests index into.
    Object().Menu = new TMenu(*root);
    return *Object().Menu;
  }
};

TEST_F(ModuleObjectTest, FirstStartCreatesAnObjectWhoseFirstEventRunsFirstRunOnce) {
  Start();
  // With no session file the start reads nothing, so no MI_LOADING appears in the log.
  ASSERT_NE(ModuleObject(), nullptr);
  EXPECT_FALSE(LogHas("MI_LOADING"));
  EXPECT_EQ(Object().f_firstruns, 0);
  Send(Re_OnCycle);
  Send(Re_OnCycle);
  // Two events, one FirstRun: it runs on the first event only, not during Start.
  EXPECT_EQ(Object().f_firstruns, 1);
  EXPECT_EQ(Object().f_sessionpath + Object().f_selfname, "sessions/TESSEL");
  // The base directory is the library's directory, "mods/" for mods/TESSEL.so.
  EXPECT_EQ(Object().f_basedir, "mods/");
  EXPECT_EQ(Object().f_savepath, "saves/");
}

TEST_F(ModuleObjectTest, EventResultsAndFirstRunOnAnyFirstEvent) {
  struct TCase {
    int32_t code;
    int32_t result;
  };
  const TCase cases[] = {
      {Re_OnGetFocus, 1}, {Re_OnLoseFocus, 1}, {Re_OnMouseMove, 1},     {Re_OnResize, 0},
      {Re_OnPress, 1},    {Re_OnRelease, 1},   {Re_OnType, 0},          {Re_OnCreate, 0},
      {Re_OnCycle, 1},    {Re_OnLoad, 0},      {Re_TexturesDeleted, 0}, {Re_Stub, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(CbMessageName(c.code));
    // A fresh start for each code, so each one is the object's first event.
    Start();
    // Set before the first event: FirstRun and the event must leave it as it is, for
    // Re_OnMouseMove with 3, 4 as well.
    Object().mousex = 17;
    EXPECT_EQ(Send(c.code, 3, 4), c.result);
    EXPECT_EQ(Send(c.code, 3, 4), c.result);
    EXPECT_EQ(Object().f_firstruns, 1);
    EXPECT_EQ(Object().f_firstrun, 0);
    EXPECT_EQ(Object().mousex, 17);
    delete ModuleObject();
  }
}

TEST_F(ModuleObjectTest, UnloadWritesTheTemporaryFileThenRenamesItOverTheSession) {
  Start();
  Host().files[kSessionFile] = TFakeFile{"the previous session", '0', 1};
  EXPECT_EQ(Send(Re_OnUnload), 1);
  // The new session goes to the .$$$ file first and only then replaces the old one, so a failed
  // write leaves the previous session.
  const std::vector<std::string> expected = {"write sessions/TESSEL.$$$",
                                             "replace sessions/TESSEL.$$$ sessions/TESSEL.zok"};
  std::vector<std::string> files_calls;
  for (const auto& call : Events()) {
    if (call.rfind("write", 0) == 0 || call.rfind("replace", 0) == 0) files_calls.push_back(call);
  }
  EXPECT_EQ(files_calls, expected);
  EXPECT_EQ(Host().files.count("sessions/TESSEL.$$$"), 0u);
  EXPECT_NE(Host().files[kSessionFile].data, "the previous session");
  EXPECT_TRUE(Called("LoseFocus"));
  EXPECT_TRUE(Called("ClearTextureMarks"));
  EXPECT_NE(ModuleObject(), nullptr);  // freed with the library, not here
}

TEST_F(ModuleObjectTest, RestartRestoresTheObjectWithoutRepeatingFirstRun) {
  Start();
  Send(Re_OnCycle);
  Object().mousex = 5;
  Object().GamePaused = 1;
  // Pressing key 30 sets its KeyDown entry, which must come back after the reload.
  Send(Re_OnPress, 30);
  Reload("elsewhere/TESSEL.so", "saves2/");
  EXPECT_TRUE(LogHas("MI_LOADING(MI_OF_SESSION())"));
  EXPECT_TRUE(LogHas("Session read: classes unchanged"));
  Send(Re_OnCycle);
  EXPECT_EQ(Object().f_firstruns, 1);
  EXPECT_EQ(Object().mousex, 5);
  EXPECT_EQ(Object().GamePaused, 1);
  // KeyDown is indexed from kLowestKeyCode, so key 30 sits at 30 − kLowestKeyCode.
  EXPECT_EQ(Object().KeyDown[30 - kLowestKeyCode], 1);
  // The paths are those of this start, not of the one that saved.
  EXPECT_EQ(Object().f_basedir, "elsewhere/");
  EXPECT_EQ(Object().f_savepath, "saves2/");
  ASSERT_NE(Object().Options, nullptr);
  ASSERT_NE(Object().TextureIndex, nullptr);
}

// A rebuild that removed the game's class keeps the session: the game is
// dropped, the rest restored, and the log names what went.
TEST_F(ModuleObjectTest, AClassRemovedCostsOnlyItsObjects) {
  Start();
  Send(Re_OnCycle);
  Object().mousex = 5;
  AddGame();
  Send(Re_OnUnload);
  delete ModuleObject();
  ModuleObject() = nullptr;
  // A fresh registry that lacks TRecordingGame and the table classes, as a rebuild without them
  // would.
  InitTypeRegistry();
  RegClass<TTestModule>();
  RegClassOnce<TRecordingControl>();
  RegClassOnce<TClaimingTexture>();
  Start();
  EXPECT_EQ(Object().Game, nullptr);
  EXPECT_EQ(Object().mousex, 5);
  EXPECT_EQ(Object().f_firstruns, 1);
  // No .bad file: losing one class does not make the session count as damaged.
  EXPECT_EQ(Host().files.count("sessions/TESSEL.zok.bad"), 0u);
  EXPECT_TRUE(LogHas("Session read: classes unchanged"));
  EXPECT_TRUE(LogHas("Dropped on reading: objects of class TRECORDINGGAME (class removed): 1"));
}

TEST_F(ModuleObjectTest, ARenamedLibraryDoesNotFindTheOldSession) {
  Start();
  // TESSEL2 looks for sessions/TESSEL2.zok, which does not exist, so the module starts afresh.
  Reload("mods/TESSEL2.so");
  EXPECT_FALSE(LogHas("MI_LOADING"));
  EXPECT_EQ(Object().f_selfname, "TESSEL2");
}

TEST_F(ModuleObjectTest, MarkedTexturesAreSweptOnlyAfterEveryTextureClaimedItsName) {
  Start();
  auto* texture = new TClaimingTexture();
  texture->f_index = Object().TextureIndex->AddObject(texture);
  // Marked as unclaimed before the save; the reload must clear the mark.
  texture->f_unclaimed = 1;
  Reload();
  const auto claim = std::find(Events().begin(), Events().end(), "claim wall.png");
  ASSERT_NE(claim, Events().end());
  // DeleteMarkedTextures is searched only after the claim, so it must come later in the events.
  EXPECT_NE(std::find(claim, Events().end(), "DeleteMarkedTextures"), Events().end());
  auto* restored = dynamic_cast<TClaimingTexture*>(Object().TextureIndex->GetObject(0));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->f_AlphaKind, Gradient_Alpha);
  EXPECT_EQ(restored->f_HasMips, 1);
  EXPECT_EQ(restored->f_target, kTextureTarget2d);
  EXPECT_EQ(restored->f_unclaimed, 0);  // never stored
}

TEST_F(ModuleObjectTest, AnUnreadableSessionIsReportedAndMovedAside) {
  Host().files[kSessionFile] = TFakeFile{"not a basket at all", '0', 7};
  // FatalTextOf answers the fatal text raised while Start ran.
  const std::string failure = FatalTextOf([] { Start(); });
  EXPECT_NE(failure.find("MI_ERROR_LOADING(MI_OF_SESSION()|sessions/TESSEL.zok)"),
            std::string::npos)
      << failure;
  // No object is made over a session that failed to load.
  EXPECT_EQ(ModuleObject(), nullptr);
  EXPECT_EQ(Host().files.count(kSessionFile), 0u);
  EXPECT_EQ(Host().files["sessions/TESSEL.zok.bad"].data, "not a basket at all");
  EXPECT_TRUE(LogHas("moved aside as sessions/TESSEL.zok.bad"));
  // The damaged file has been moved away, so nothing remains to read.
  Start();  // the next start begins afresh
  EXPECT_NE(ModuleObject(), nullptr);
}

// Every damaged session is kept, the newest under the next free number, and
// the log names where it went.
TEST_F(ModuleObjectTest, DamagedSessionsAreKeptUnderNumberedNames) {
  const char* const expected[] = {"sessions/TESSEL.zok.bad", "sessions/TESSEL.zok.bad.1",
                                  "sessions/TESSEL.zok.bad.2"};
  // Each round plants a new damaged session and starts; the earlier copies take the names before
  // it.
  for (int i = 0; i < 3; ++i) {
    const std::string data = "damaged session " + std::to_string(i);
    Host().files[kSessionFile] = TFakeFile{data, '0', 7};
    FatalTextOf([] { Start(); });
    EXPECT_EQ(Host().files.count(kSessionFile), 0u) << i;
    EXPECT_EQ(Host().files[expected[i]].data, data) << i;
    EXPECT_TRUE(LogHas(std::string("moved aside as ") + expected[i])) << i;
  }
  // The first copy keeps its name and content after the later ones.
  EXPECT_EQ(Host().files["sessions/TESSEL.zok.bad"].data, "damaged session 0");
}

// A session the module may not read is not damaged: it stays where it is,
// for its permissions to be mended, and the module does not start afresh
// over it.
TEST_F(ModuleObjectTest, ASessionThatCannotBeOpenedStaysWhereItIs) {
  TempDir sessions;
  ASSERT_EQ(chmod(sessions.Path().c_str(), 0755), 0);
  const std::string file = SessionFileNameFor(sessions.Path(), kModulePath);
  sessions.Write("TESSEL.zok", "saved by another user");
  // Mode 0 makes the file unreadable to any user but root.
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  // The fake host also lists the file, so the checks below can see whether it was moved aside.
  Host().files[file] = TFakeFile{"saved by another user", '0', 7};
  std::string failure;
  {
    const TUnprivileged nobody;  // root reads any file
    failure = FatalTextOf(
        [&] { ModuleStart(ModuleClassOf<TTestModule>(), kModulePath, sessions.Path(), "saves/"); });
  }
  EXPECT_NE(failure.find("MI_ERROR_LOADING(MI_OF_SESSION()|" + file + ")"), std::string::npos)
      << failure;
  EXPECT_EQ(ModuleObject(), nullptr);
  EXPECT_EQ(Host().files.count(file), 1u);
  // A file that could not be opened is not moved to .bad.
  EXPECT_EQ(Host().files.count(file + ".bad"), 0u);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(LogHas("cannot be opened or read; it is left where it is")) << failure;
}

// Paths are UTF-8 on disk; in the module's reports they read as written.
TEST_F(ModuleObjectTest, PathsAndExceptionTextsOutsideAsciiReadAsWritten) {
  // Built with the same function the module uses, so the name matches the one it will look for.
  const std::string session_file = SessionFileNameFor("сессии/", kModulePath);
  Host().files[session_file] = TFakeFile{"not a basket", '0', 7};
  FatalTextOf([] { ModuleStart(ModuleClassOf<TTestModule>(), kModulePath, "сессии/", "saves/"); });
  EXPECT_TRUE(WideLogHas(u"moved aside as сессии/TESSEL.zok.bad"));

  Start();
  std::u16string reports;
  try {
    // This key throws a runtime_error whose text is Cyrillic.
    Send(Re_OnPress, kCyrillicThrowingKey);
  } catch (const EModuleFatal& fatal) {
    reports = fatal.AllTexts();
  }
  EXPECT_NE(reports.find(u"|отказ)"), std::u16string::npos) << Narrow(reports);
}

// A fatal error of the host, raised inside a host function the module
// called, has its text in the host's list already: it passes the module's
// handler as it is, without a report of the module's own around it.
TEST_F(ModuleObjectTest, AHostFatalErrorPassesTheHandlerOnce) {
  std::vector<std::u16string>& reported = HostReports();
  reported.clear();
  // Records the text and throws at once, as the host's fatal function does.
  hf::FatalErrorText = [](const char16_t* text) {
    HostReports().emplace_back(text);
    throw EDying(Narrow(text));
  };
  Start();
  // Makes the host's write fail during the unload's save.
  Host().fail_write = true;
  EXPECT_THROW(Send(Re_OnUnload), EDying);
  ASSERT_FALSE(reported.empty());
  // The last report is the host's own, naming the temporary file that failed.
  EXPECT_EQ(Narrow(reported.back()), "MI_ERROR_SAVING(MI_OF_SESSION()|sessions/TESSEL.$$$)");
  for (const std::u16string& report : reported) {
    // No report wraps it in MI_CRASHED_IN.
    EXPECT_EQ(Narrow(report).find("MI_CRASHED_IN"), std::string::npos) << Narrow(report);
  }

  // The module's own failures still get their report.
  reported.clear();
  // The throwing key raises the module's own exception, which gets exactly one report.
  EXPECT_THROW(Send(Re_OnPress, kThrowingKey), EDying);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(Narrow(reported[0]).find("MI_CRASHED_IN(Re_OnPress  message handler"),
            std::string::npos);
}

TEST_F(ModuleObjectTest, AFailedRenameFailsTheSaveAndKeepsThePreviousSession) {
  Start();
  Host().files[kSessionFile] = TFakeFile{"the previous session", '0', 1};
  // Writing succeeds, but replacing the session with the temporary file fails.
  Host().fail_replace = true;
  const std::string failure = FatalTextOf([] { Send(Re_OnUnload); });
  // The error names the session file being replaced, inside the crash report for the unload event.
  EXPECT_NE(failure.find("MI_ERROR_SAVING(MI_OF_SESSION()|sessions/TESSEL.zok)"), std::string::npos)
      << failure;
  EXPECT_NE(failure.find("MI_CRASHED_IN(Re_OnUnload  message handler"), std::string::npos);
  EXPECT_EQ(Host().files[kSessionFile].data, "the previous session");
}

TEST_F(ModuleObjectTest, AWriteTheHostFailsIsReportedOnceAndKeepsThePreviousSession) {
  Start();
  Host().files[kSessionFile] = TFakeFile{"the previous session", '0', 1};
  Host().fail_write = true;
  const std::string failure = FatalTextOf([] { Send(Re_OnUnload); });
  // The failing host write reports this text, which must reach the fatal report.
  EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
  // The host closed the file when it failed; closing it again would add a
  // second, misleading report.
  EXPECT_EQ(failure.find("already closed"), std::string::npos) << failure;
  EXPECT_EQ(Host().files[kSessionFile].data, "the previous session");
}

TEST_F(ModuleObjectTest, DestroySavesAndFreesTheObject) {
  Start();
  // Destroy answers 1, saves the session and frees the object.
  EXPECT_EQ(Send(Re_OnDestroy), 1);
  EXPECT_EQ(ModuleObject(), nullptr);
  EXPECT_EQ(Host().files.count(kSessionFile), 1u);
  // With no object left, a later event is reported as a crash in that event.
  EXPECT_NE(FatalTextOf([] { Send(Re_OnCycle); }).find("MI_CRASHED_IN(Re_OnCycle"),
            std::string::npos);
}

TEST_F(ModuleObjectTest, AThrowingPressIsReportedAsACrashInItsEvent) {
  Start();
  const std::string failure = FatalTextOf([] { Send(Re_OnPress, kThrowingKey); });
  // The report names the event, the exception's type and its text.
  EXPECT_NE(failure.find("MI_CRASHED_IN(Re_OnPress  message handler|std::runtime_error|boom)"),
            std::string::npos)
      << failure;
}

TEST_F(ModuleObjectTest, TheSessionKindFollowsTheConfiguredFormat) {
  // Each pair is a configured format index and the kind the fake host stores for the session file.
  const std::pair<int32_t, int32_t> cases[] = {{0, '0'}, {1, 's'}};
  for (const auto& [index, kind] : cases) {
    Host().config["persistency/session_save_format_index"] = index;
    Start();
    Send(Re_OnUnload);
    EXPECT_EQ(Host().files[kSessionFile].kind, kind) << index;
    // Freed and the files cleared, so each case writes its own session.
    delete ModuleObject();
    Host().files.clear();
  }
}

TEST_F(ModuleObjectTest, RestoredOptionsAreTheConfigurationOfTheLoad) {
  Host().config["persistency/session_save_format_index"] = 1;
  Host().config["video/min_texture_size_to_compress"] = 512;
  Start();
  // Changed after the start, so the reload must take these values rather than the saved ones.
  Host().config["persistency/session_save_format_index"] = 0;
  Host().config["video/min_texture_size_to_compress"] = 2048;
  Reload();
  EXPECT_EQ(Object().Options->f_SessionAutosaveFormatIndex, 0);
  EXPECT_EQ(Object().Options->f_MinSizeToEmployTextureCompression, 2048);
  EXPECT_EQ(Object().Options->SessionFormatKind(), '0');
}

TEST_F(ModuleObjectTest, OptionsAreReadWithinTheirRanges) {
  struct TCase {
    const char* key;
    // A value of −1 means the key is removed from the configuration.
    int32_t value;  // -1: absent
    bool accepted;
  };
  const TCase cases[] = {
      {"general/tumbnail_is_powers_of_2_smaller", 0, false},
      {"general/tumbnail_is_powers_of_2_smaller", -1, false},
      {"general/tumbnail_is_powers_of_2_smaller", 3, true},
      {"video/min_texture_size_to_compress", 2048, true},
      {"video/min_texture_size_to_compress", 2049, false},
      {"general/store_impostors_in_saves", 2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
    // Defaults again each case, so the previous case's value does not linger.
    Host().SetDefaultConfig();
    if (c.value < 0) {
      Host().config.erase(c.key);
    } else {
      Host().config[c.key] = c.value;
    }
    // Constructing the options reads the configuration; empty fatal text means the value was
    // accepted.
    const std::string failure = FatalTextOf([] { delete new TGlobalOptions(); });
    EXPECT_EQ(failure.empty(), c.accepted) << failure;
  }
}

TEST_F(ModuleObjectTest, APausedGameIsRenderedButNeitherAdvancedNorGivenInput) {
  Start();
  AddGame();
  Object().GamePaused = 1;
  // Two frame times for the two frames the cycle may request.
  Host().frame_times = {0.05f, 0.05f};
  Send(Re_OnCycle);
  Send(Re_OnPress, 30);
  Send(Re_OnRelease, 30);
  Send(Re_OnMouseMove, 10, 20);
  EXPECT_TRUE(TRecordingGame::advances().empty());
  EXPECT_TRUE(Called("game Render"));
  // Recorded because this game's Render reports no drawn frame.
  EXPECT_TRUE(Called("GameNotRendered"));
  EXPECT_FALSE(Called("game Press 30"));
  EXPECT_FALSE(Called("game Release 30"));
  EXPECT_FALSE(Called("game MouseMove 10 20"));
  // Unpaused, the same input reaches the game.
  Object().GamePaused = 0;
  Send(Re_OnPress, 30);
  Send(Re_OnMouseMove, 10, 20);
  EXPECT_TRUE(Called("game Press 30"));
  EXPECT_TRUE(Called("game MouseMove 10 20"));
}

TEST_F(ModuleObjectTest, AnActiveMenuTakesTheKeysFromTheGame) {
  Start();
  AddGame(true);
  AddMenu();
  Send(Re_OnPress, 30);
  Send(Re_OnMouseMove, 1, 2);
  EXPECT_FALSE(Called("game Press 30"));
  EXPECT_FALSE(Called("game MouseMove 1 2"));
  std::vector<std::string> presses;
  for (const auto& call : Events()) {
    if (call.find("Press") != std::string::npos) presses.push_back(call);
  }
  // The press goes to each control in the order 1, 2, 3, 4, children after their parent.
  const std::vector<std::string> expected = {"control 1 Press 30", "control 2 Press 30",
                                             "control 3 Press 30", "control 4 Press 30"};
  EXPECT_EQ(presses, expected);
  EXPECT_TRUE(Called("control 4 MouseMove 1 2"));
}

TEST_F(ModuleObjectTest, AFrameUpdatesTheMenuAdvancesRendersTheGameThenTheMenu) {
  Start();
  Send(Re_OnGetFocus);
  AddGame(true);
  AddMenu();
  // Cleared so that events from the focus and setup do not satisfy the order checks.
  Events().clear();
  Host().frame_times = {0.016f, 0.016f};
  Send(Re_OnCycle);
  Send(Re_OnCycle);
  EXPECT_NEAR(Object().PrevFrameTime, 0.016f, 1e-6);
  ASSERT_EQ(TRecordingGame::advances().size(), 2u);
  EXPECT_NEAR(TRecordingGame::advances()[1], 0.016f, 1e-6);
  // Each search starts where the previous one matched, which checks the order cycle, game render,
  // menu render.
  const auto cycle = std::find(Events().begin(), Events().end(), "control 1 Cycle");
  const auto render = std::find(cycle, Events().end(), "game Render");
  EXPECT_NE(std::find(render, Events().end(), "control 1 Render"), Events().end());
  EXPECT_FALSE(Called("GameNotRendered"));
  // The test frees the game itself and nulls the pointer, so the next cycle finds no game.
  delete Object().Game;
  Object().Game = nullptr;
  Send(Re_OnCycle);
  EXPECT_TRUE(Called("NoGame"));
}

TEST_F(ModuleObjectTest, KeyDownTracksKeysInItsRangeOnly) {
  Start();
  AddGame();
  // These keys lie in KeyDown's range: each sets its entry on press and clears it on release.
  for (const int32_t key : {-5, -1, 0, 227}) {
    Send(Re_OnPress, key);
    EXPECT_EQ(Object().KeyDown[key - kLowestKeyCode], 1) << key;
    Send(Re_OnRelease, key);
    EXPECT_EQ(Object().KeyDown[key - kLowestKeyCode], 0) << key;
  }
  // Copies taken before the out-of-range keys, since those keys have no entry to read.
  const TKeyboardState before = Object().KeyDown;
  const int32_t mousey = Object().mousey;
  for (const int32_t key : {-6, 228, 255, 100000}) {
    Send(Re_OnPress, key);
    Send(Re_OnRelease, key);
    // Keys outside the range still reach the game.
    EXPECT_TRUE(Called("game Press " + std::to_string(key))) << key;
  }
  EXPECT_EQ(Object().KeyDown, before);
  // mousey is checked too, so an out-of-range key must change neither it nor KeyDown.
  EXPECT_EQ(Object().mousey, mousey);
}

TEST_F(ModuleObjectTest, AMenuAndAGameWithControlsSurviveASaveAndLoad) {
  Start();
  TRecordingGame& game = AddGame(true);
  // Points at the module's own index, so the load must rebuild the link to the same object.
  game.ObjectIndex = Object().TextureIndex;
  TMenu& menu = AddMenu();
  menu.ActiveControl = 2;
  auto* cells = new TAOI();
  cells->Add(12);
  auto* table = new TVerticalTable();
  table->f_CellSize = cells;
  table->f_padding = 3;
  // Index 3 is control 4; the table becomes its child and a fifth entry of the menu's list.
  static_cast<TRecordingControl*>((*menu.Control)[3])->AddChild(table);
  menu.Control->Add(table);
  Reload();
  ASSERT_NE(Object().Menu, nullptr);
  const TMenu& restored = *Object().Menu;
  EXPECT_EQ(restored.ActiveControl, 2);
  EXPECT_EQ(restored.HigherLevelMenu, nullptr);
  ASSERT_EQ(restored.Control->Length, 5);
  for (int32_t i = 0; i < 4; ++i) {
    auto* control = dynamic_cast<TRecordingControl*>((*restored.Control)[i]);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->f_left, i + 1);
  }
  auto* loaded_table = dynamic_cast<TVerticalTable*>((*restored.Control)[4]);
  ASSERT_NE(loaded_table, nullptr);
  EXPECT_EQ(loaded_table->f_padding, 3);
  EXPECT_EQ((*loaded_table->f_CellSize)[0], 12);
  const auto& fourth = *static_cast<TRecordingControl*>((*restored.Control)[3]);
  // The child link and the list entry must load as one object, not two copies.
  EXPECT_EQ(fourth.GetChild(0), loaded_table);
  auto* loaded_game = dynamic_cast<TRecordingGame*>(Object().Game);
  ASSERT_NE(loaded_game, nullptr);
  EXPECT_EQ(loaded_game->ObjectIndex, Object().TextureIndex);
  EXPECT_EQ(loaded_game->f_renders, 1);
}

TEST_F(ModuleObjectTest, IndicesSurviveASaveAndLoad) {
  Start();
  TIndexer& index = *Object().TextureIndex;
  auto* first = new TClaimingTexture();
  auto* second = new TClaimingTexture();
  // first takes index 0, the new texture 1, second 2.
  index.AddObject(first);
  index.AddObject(new TClaimingTexture());
  index.AddObject(second);
  delete index.GetObject(1);
  // Index 1 is released after its object was freed.
  index.ReleaseIndex(1);
  index.AddObject(second);  // index 1 again, second referenced twice
  // Releasing index 0 leaves it free; first is then freed.
  index.ReleaseIndex(0);
  delete first;
  Reload();
  const TIndexer& restored = *Object().TextureIndex;
  ASSERT_EQ(restored.Length(), 3);
  // Trace: index 0 is free and empty, indices 1 and 2 both hold second, and the free list holds 0.
  EXPECT_EQ(restored.GetObject(0), nullptr);
  EXPECT_NE(restored.GetObject(1), nullptr);
  EXPECT_EQ(restored.GetObject(1), restored.GetObject(2));
  // Each index holds one reference, even though one object fills two.
  EXPECT_EQ(restored.ReferenceCount(1), 1);
  ASSERT_EQ(restored.f_FreeList->Length, 1);
  EXPECT_EQ((*restored.f_FreeList)[0], 0);
}

}  // namespace
}  // namespace module_test
