// The game framework on its own: the global options, the indexer, a
// game's time steps, menus and their controls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "module/framework/mo_globopts.h"
#include "module/framework/mo_indexer.h"
#include "module_unit/module_object_classes.h"

namespace module_test {
namespace {

using persistence_test::FatalTextOf;

// Programming errors are told apart from other fatal failures by this code in the fatal text.
bool IsProgrammingError(const std::string& failure) {
  return failure.find("MI_ERROR_PROGRAMMER_NO_BAKA") != std::string::npos;
}

// The options against the fake host's configuration, which here also
// takes writes and plain reads.
class OptionsTest : public persistence_test::TPersistenceTest {
 protected:
  void SetUp() override {
    TPersistenceTest::SetUp();
    Config().clear();
    TFakeModuleHost::Get().Reset();
    TFakeModuleHost::Get().SetDefaultConfig();
    TFakeModuleHost::Bind();
    // The fake host's hooks are replaced so that writes land in the same map later reads look in,
    // under the key "section/key".
    hf::ConfigWriteInteger = [](const char* section, const char* key, int32_t value) {
      Config()[std::string(section) + "/" + key] = value;
    };
    hf::ConfigReadInteger = [](const char* section, const char* key) -> int32_t {
      const auto found = Config().find(std::string(section) + "/" + key);
      return found != Config().end() ? found->second : 0;
    };
  }
  void TearDown() override {
    hf::UnbindAll();
    TPersistenceTest::TearDown();
  }
  // The fake host's map, shared by the options under test and by the tests' own checks and edits.
  static std::map<std::string, int32_t>& Config() { return TFakeModuleHost::Get().config; }
};

TEST_F(OptionsTest, ASetterStoresTheValueAndWritesItWhereTheNextReadFindsIt) {
  using O = TGlobalOptions;
  // Each row sets one option through its setter and checks the field, the configuration and a
  // freshly made TGlobalOptions.
  const struct {
    const char* key;  // "section/key" the option is read from
    int32_t TGlobalOptions::*field;
    std::function<void(O&)> set;
    int32_t before;  // in the configuration when the options are made
    int32_t stored;  // what the field and the configuration hold after set
  } cases[] = {
      {"general/store_texture_tumbnails_in_saves", &O::f_StoreLoResTexturesInSaves,
       [](O& o) { o.SetStoreLoResTexturesInSaves(true); }, 0, 1},
      {"general/store_texture_tumbnails_in_saves", &O::f_StoreLoResTexturesInSaves,
       [](O& o) { o.SetStoreLoResTexturesInSaves(false); }, 1, 0},
      {"general/store_impostors_in_saves", &O::f_StoreImpostorsInSaves,
       [](O& o) { o.SetStoreImpostorsInSaves(true); }, 0, 1},
      {"general/store_impostors_in_saves", &O::f_StoreImpostorsInSaves,
       [](O& o) { o.SetStoreImpostorsInSaves(false); }, 1, 0},
      {"general/tumbnail_is_powers_of_2_smaller", &O::f_LoResTexturesMipOffset,
       [](O& o) { o.SetLoResTexturesMipOffset(3); }, 1, 3},
      {"general/tumbnail_is_powers_of_2_smaller", &O::f_LoResTexturesMipOffset,
       [](O& o) { o.SetLoResTexturesMipOffset(1); }, 2, 1},
      {"video/texture_compression_policy", &O::f_TexturesCompressionPolicy,
       [](O& o) { o.SetTexturesCompressionPolicy(2); }, 0, 2},
      {"video/min_texture_size_to_compress", &O::f_MinSizeToEmployTextureCompression,
       [](O& o) { o.SetMinSizeToEmployTextureCompression(2048); }, 0, 2048},
      {"video/min_texture_size_to_compress", &O::f_MinSizeToEmployTextureCompression,
       [](O& o) { o.SetMinSizeToEmployTextureCompression(0); }, 256, 0},
      {"persistency/session_save_format_index", &O::f_SessionAutosaveFormatIndex,
       [](O& o) { o.SetSessionAutosaveFormatIndex(1); }, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    // Each case starts from the default configuration with only its own key changed, so no case
    // sees a value an earlier one wrote.
    Config().clear();
    TFakeModuleHost::Get().SetDefaultConfig();
    Config()[c.key] = c.before;
    TGlobalOptions options;
    // Precondition: constructing the options reads the configured value into the field.
    ASSERT_EQ(options.*c.field, c.before);
    c.set(options);
    EXPECT_EQ(options.*c.field, c.stored);
    EXPECT_EQ(Config()[c.key], c.stored);
    // A second TGlobalOptions reads the configuration again, so it shows the setter wrote the
    // value out and did not only set the field.
    TGlobalOptions next;  // the next start reads it back
    EXPECT_EQ(next.*c.field, c.stored);
  }
}

// Format index 0 gives session kind '0' and index 1 gives 's', in either direction.
TEST_F(OptionsTest, TheFormatSetterChangesTheSessionKind) {
  TGlobalOptions options;
  EXPECT_EQ(options.SessionFormatKind(), '0');
  options.SetSessionAutosaveFormatIndex(1);
  EXPECT_EQ(options.SessionFormatKind(), 's');
  options.SetSessionAutosaveFormatIndex(0);
  EXPECT_EQ(options.SessionFormatKind(), '0');
}

// In the configuration such a value would fail every later start of the
// module, so neither the field nor the configuration take it.
TEST_F(OptionsTest, ASetterRefusesWhatTheNextStartWouldRefuse) {
  using O = TGlobalOptions;
  // Values refused here, against those accepted above: a mip offset of 0 or 4 (1 to 3 accepted), a
  // policy of -1 or 3 (0 and 2 accepted), a minimum size of 2049 (0 and 2048 accepted), and a
  // format index of 2 or -1 (0 and 1 accepted).
  const struct {
    const char* key;
    int32_t TGlobalOptions::*field;
    std::function<void(O&)> set;
  } cases[] = {
      {"general/tumbnail_is_powers_of_2_smaller", &O::f_LoResTexturesMipOffset,
       [](O& o) { o.SetLoResTexturesMipOffset(0); }},
      {"general/tumbnail_is_powers_of_2_smaller", &O::f_LoResTexturesMipOffset,
       [](O& o) { o.SetLoResTexturesMipOffset(4); }},
      {"video/texture_compression_policy", &O::f_TexturesCompressionPolicy,
       [](O& o) { o.SetTexturesCompressionPolicy(-1); }},
      {"video/texture_compression_policy", &O::f_TexturesCompressionPolicy,
       [](O& o) { o.SetTexturesCompressionPolicy(3); }},
      {"video/min_texture_size_to_compress", &O::f_MinSizeToEmployTextureCompression,
       [](O& o) { o.SetMinSizeToEmployTextureCompression(2049); }},
      {"persistency/session_save_format_index", &O::f_SessionAutosaveFormatIndex,
       [](O& o) { o.SetSessionAutosaveFormatIndex(2); }},
      {"persistency/session_save_format_index", &O::f_SessionAutosaveFormatIndex,
       [](O& o) { o.SetSessionAutosaveFormatIndex(-1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // All four keys get accepted values before each case, so the options can be built and only the
    // setter call can fail.
    Config()["general/tumbnail_is_powers_of_2_smaller"] = 2;
    Config()["video/texture_compression_policy"] = 1;
    Config()["video/min_texture_size_to_compress"] = 512;
    Config()["persistency/session_save_format_index"] = 1;
    // Snapshot of the whole map: a refused value must leave every key, not just its own, as it
    // was.
    const std::map<std::string, int32_t> before = Config();
    TGlobalOptions options;
    const int32_t field = options.*c.field;
    const std::string failure = FatalTextOf([&] { c.set(options); });
    EXPECT_TRUE(IsProgrammingError(failure)) << failure;
    // The failure must name the key without its section; for example
    // "video/texture_compression_policy" yields "texture_compression_policy".
    const std::string key = std::string(c.key).substr(std::string(c.key).find('/') + 1);
    EXPECT_NE(failure.find(key), std::string::npos) << failure;
    EXPECT_EQ(options.*c.field, field);
    EXPECT_EQ(Config(), before);
    // A new TGlobalOptions is built and destroyed from the configuration left behind, and must
    // raise no fatal failure.
    EXPECT_EQ(FatalTextOf([] { delete new TGlobalOptions(); }), "");
  }
}

TEST_F(OptionsTest, NoFieldGoesIntoABasketAndALoadReadsTheConfiguration) {
  RegClass<TGlobalOptions>();
  using O = TGlobalOptions;
  int32_t O::*const fields[] = {&O::f_StoreLoResTexturesInSaves,
                                &O::f_StoreImpostorsInSaves,
                                &O::f_LoResTexturesMipOffset,
                                &O::f_TexturesCompressionPolicy,
                                &O::f_MinSizeToEmployTextureCompression,
                                &O::f_SessionAutosaveFormatIndex};
  // Field i is given kMarker + i, so any saved word in the range kMarker to kMarker + 5 would show
  // that field was written.
  constexpr uint32_t kMarker = 0x7E570000;  // a value no basket holds by chance
  TGlobalOptions options;
  for (uint32_t i = 0; i < std::size(fields); ++i) {
    options.*fields[i] = static_cast<int32_t>(kMarker + i);
  }
  Save(options);
  for (const uint32_t word : io.Words()) {
    EXPECT_FALSE(word >= kMarker && word < kMarker + std::size(fields)) << std::hex << word;
  }
  // These keys differ from the marker values, so matching them proves Load took the configuration,
  // not the basket.
  Config()["general/store_impostors_in_saves"] = 1;
  Config()["video/min_texture_size_to_compress"] = 1024;
  const TGlobalOptions* read = Load<TGlobalOptions>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->f_StoreImpostorsInSaves, 1);
  EXPECT_EQ(read->f_MinSizeToEmployTextureCompression, 1024);
  // 1 comes from the default configuration, not the saved marker value kMarker + 2.
  EXPECT_EQ(read->f_LoResTexturesMipOffset, 1);
}

TEST_F(OptionsTest, VideoQueriesReadTheConfigurationOnEveryCall) {
  TGlobalOptions options;
  EXPECT_EQ(options.VideoWidth(), 0);  // absent keys read as 0
  EXPECT_EQ(options.VideoHeight(), 0);
  Config()["video/width"] = 800;
  Config()["video/height"] = 600;
  EXPECT_EQ(options.VideoWidth(), 800);
  EXPECT_EQ(options.VideoHeight(), 600);
  Config()["video/width"] = 1920;  // the host switched the mode
  EXPECT_EQ(options.VideoWidth(), 1920);

  const struct {
    // -1000 is the sign to erase the key; any other stored value is written as it is.
    int32_t stored;  // -1000: absent
    bool on;
  } switches[] = {{-1000, false}, {0, false}, {1, true}, {2, true}, {-1, true}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.stored);
    // Both switches get the same stored value in each pass, so both queries must agree with s.on.
    for (const char* key : {"video/16_bit", "video/fullscreen"}) {
      if (s.stored == -1000) {
        Config().erase(key);
      } else {
        Config()[key] = s.stored;
      }
    }
    EXPECT_EQ(options.Video16Bit(), s.on);
    EXPECT_EQ(options.VideoFullscreen(), s.on);
  }
}

// The TGame objects serve only as distinct addresses to put in the table.
class IndexerTest : public persistence_test::TPersistenceTest {
 protected:
  TIndexer index;
  TGame a, b, c, d, e, f;
};

// Traced: a, b, c get 0, 1, 2; releasing 1 lets d take 1; releasing 0 then 2 gives e index 2, the
// last freed, and f index 0; the table stays 3 long.
TEST_F(IndexerTest, ReleasedIndicesAreReusedLastFreedFirst) {
  EXPECT_EQ(index.AddObject(&a), 0);
  EXPECT_EQ(index.AddObject(&b), 1);
  EXPECT_EQ(index.AddObject(&c), 2);
  index.ReleaseIndex(1);
  EXPECT_EQ(index.GetObject(1), nullptr);
  EXPECT_EQ(index.AddObject(&d), 1);
  EXPECT_EQ(index.GetObject(1), &d);
  index.ReleaseIndex(0);
  index.ReleaseIndex(2);
  EXPECT_EQ(index.AddObject(&e), 2);
  EXPECT_EQ(index.AddObject(&f), 0);
  EXPECT_EQ(index.Length(), 3);
}

// AddObject does not look for the object already in the table; each of the two slots holds its own
// count of 1.
TEST_F(IndexerTest, TheSameObjectTwiceGetsTwoIndices) {
  EXPECT_EQ(index.AddObject(&a), 0);
  EXPECT_EQ(index.AddObject(&a), 1);
  EXPECT_EQ(index.ReferenceCount(0), 1);
  EXPECT_EQ(index.ReferenceCount(1), 1);
}

// With index 0 already free, releasing 0 again, 2 past the end or -1 must each fail as a
// programming error without touching the free list.
TEST_F(IndexerTest, ReleasingAFreeOrUnknownIndexIsRefused) {
  index.AddObject(&a);
  index.AddObject(&b);
  index.ReleaseIndex(0);
  for (const int32_t wrong : {0, 2, -1}) {
    SCOPED_TRACE(wrong);
    EXPECT_NE(FatalTextOf([&] { index.ReleaseIndex(wrong); }).find("MI_ERROR_PROGRAMMER_NO_BAKA"),
              std::string::npos);
  }
  // The free list still hands index 0 out once.
  EXPECT_EQ(index.AddObject(&c), 0);
  // The free list is empty after 0 is reused, so the next object extends the table to index 2.
  EXPECT_EQ(index.AddObject(&d), 2);
}

// ClearObject nulls the pointer but keeps the count and keeps the index off the free list, so c
// goes to the new index 2; only ReleaseIndex lets 0 be reused.
TEST_F(IndexerTest, ClearObjectEmptiesTheSlotButKeepsTheIndexHeld) {
  index.AddObject(&a);
  index.AddObject(&b);
  index.ClearObject(0);
  EXPECT_EQ(index.GetObject(0), nullptr);
  EXPECT_EQ(index.ReferenceCount(0), 1);
  EXPECT_EQ(index.AddObject(&c), 2);
  index.ReleaseIndex(0);
  EXPECT_EQ(index.AddObject(&d), 0);
  EXPECT_EQ(index.GetObject(0), &d);
}

// DropReference brings the count to 0 but leaves the object in place and the index off the free
// list, so b still gets 1.
TEST_F(IndexerTest, DropReferenceNeverFreesTheIndex) {
  index.AddObject(&a);
  index.DropReference(0);
  EXPECT_EQ(index.ReferenceCount(0), 0);
  EXPECT_EQ(index.GetObject(0), &a);
  EXPECT_EQ(index.AddObject(&b), 1);
  // No reference is left to drop, by either operation.
  EXPECT_TRUE(IsProgrammingError(FatalTextOf([&] { index.DropReference(0); })));
  EXPECT_TRUE(IsProgrammingError(FatalTextOf([&] { index.ReleaseIndex(0); })));
  EXPECT_EQ(index.ReferenceCount(0), 0);
  // The refused ReleaseIndex put nothing on the free list.
  EXPECT_EQ(index.f_FreeList->Length, 0);
}

// With a table of two slots, -1, 2 and the int32 maximum each fail in all five operations, and the
// valid counts stay untouched.
TEST_F(IndexerTest, EveryOperationRefusesAnIndexOutsideTheTable) {
  index.AddObject(&a);
  index.AddObject(&b);
  const struct {
    const char* name;
    std::function<void(TIndexer&, int32_t)> call;
  } operations[] = {
      {"ReleaseIndex", [](TIndexer& i, int32_t at) { i.ReleaseIndex(at); }},
      {"ClearObject", [](TIndexer& i, int32_t at) { i.ClearObject(at); }},
      {"DropReference", [](TIndexer& i, int32_t at) { i.DropReference(at); }},
      {"GetObject", [](TIndexer& i, int32_t at) { i.GetObject(at); }},
      {"ReferenceCount", [](TIndexer& i, int32_t at) { i.ReferenceCount(at); }},
  };
  for (const auto& operation : operations) {
    for (const int32_t wrong : {-1, 2, std::numeric_limits<int32_t>::max()}) {
      SCOPED_TRACE(std::string(operation.name) + " " + std::to_string(wrong));
      EXPECT_TRUE(IsProgrammingError(FatalTextOf([&] { operation.call(index, wrong); })));
    }
  }
  EXPECT_EQ(index.ReferenceCount(0), 1);
  EXPECT_EQ(index.ReferenceCount(1), 1);
}

// A session file is outside input: an indexer whose arrays disagree would
// later index past them, so reading it fails instead.
TEST_F(IndexerTest, AnIndexerIsLoadedOnlyWhenItsArraysAgree) {
  RegClass<TIndexer>();
  RegClassOnce<TGame>();
  // Each row damages a valid indexer before it is saved, so the basket itself carries the
  // inconsistency Load must detect.
  const struct {
    const char* what;
    std::function<void(TIndexer&)> damage;
    bool loads;
  } cases[] = {
      {"as built", [](TIndexer&) {}, true},
      {"no free list",
       [](TIndexer& i) {
         // With no free list the indexer still loads; nothing is free, so the next object is
         // appended.
         delete i.f_FreeList;
         i.f_FreeList = nullptr;
       },
       true},
      {"a count short", [](TIndexer& i) { i.f_Reference_Count->Resize(2); }, false},
      {"a count over", [](TIndexer& i) { i.f_Reference_Count->Add(0); }, false},
      {"free beyond the table", [](TIndexer& i) { i.f_FreeList->Add(3); }, false},
      {"free below the table", [](TIndexer& i) { i.f_FreeList->Add(-1); }, false},
      {"a referenced index free", [](TIndexer& i) { i.f_FreeList->Add(0); }, false},
      {"free twice", [](TIndexer& i) { i.f_FreeList->Add(1); }, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // Released index 1 is the only free entry before damage.
    TIndexer built;  // a at 0, 1 free, c at 2
    built.AddObject(&a);
    built.AddObject(&b);
    built.AddObject(&c);
    built.ReleaseIndex(1);
    row.damage(built);
    Save(built);
    TIndexer* read = nullptr;
    const std::string failure = FatalTextOf([&] { read = Load<TIndexer>(); });
    if (!row.loads) {
      // The failure must carry the load-failure code and mention the indexer.
      EXPECT_NE(failure.find("MI_BASKET_FAIL_LOAD"), std::string::npos) << failure;
      EXPECT_NE(failure.find("indexer"), std::string::npos) << failure;
      continue;
    }
    ASSERT_EQ(failure, "");
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->GetObject(0), nullptr);
    EXPECT_EQ(read->GetObject(1), nullptr);
    // With the free list, index 1 is reused; without it, the new object goes after index 2, to 3.
    EXPECT_EQ(read->AddObject(&d), built.f_FreeList != nullptr ? 1 : 3);
  }
}

// The recorded advances are static, so they are cleared before each test.
class GameTest : public persistence_test::TPersistenceTest {
 protected:
  void SetUp() override {
    TPersistenceTest::SetUp();
    TRecordingGame::advances().clear();
  }
};

// One call for a step under a tenth; for 0.35 the calls receive 0.35, 0.25, 0.15 and 0.05, each a
// tenth below the last.
TEST_F(GameTest, AdvanceDescendsInTenthsOfASecond) {
  TRecordingGame game;
  game.Advance(0.05f);
  EXPECT_EQ(TRecordingGame::advances().size(), 1u);
  TRecordingGame::advances().clear();
  game.Advance(0.35f);
  const std::vector<float> expected = {0.35f, 0.25f, 0.15f, 0.05f};
  ASSERT_EQ(TRecordingGame::advances().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(TRecordingGame::advances()[i], expected[i], 1e-6) << i;
  }
}

// NaN, infinities and negative steps make at most one call; huge finite steps at most 302; the
// first value recorded may be the given step itself, so only later ones must be finite.
TEST_F(GameTest, AdvanceEndsForEveryTimeStep) {
  const float infinity = std::numeric_limits<float>::infinity();
  const struct {
    float dt;
    size_t most_calls;
  } cases[] = {{std::nanf(""), 1}, {infinity, 1},  {-infinity, 1}, {-3.0f, 1},
               {1e30f, 302},       {3.0e38f, 302}, {60.0f, 302}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    TRecordingGame::advances().clear();
    TRecordingGame().Advance(c.dt);
    EXPECT_LE(TRecordingGame::advances().size(), c.most_calls);
    for (size_t i = 1; i < TRecordingGame::advances().size(); ++i) {
      EXPECT_TRUE(std::isfinite(TRecordingGame::advances()[i]));
    }
  }
}

TEST_F(GameTest, APlainGameDrawsNothing) {
  EXPECT_FALSE(TGame().Render());
}

// Constructors given numbers keep none of them: bounds, diminishing factor and table fields stay
// zero or null, and no children are added.
TEST(ControlTest, ValueConstructorsKeepNoneOfTheirValues) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<TControl>()> make;
  } cases[] = {
      {"TControl", [] { return std::make_unique<TControl>(1, 2, 3, 4, 5, 6); }},
      {"TAbstractMotherHenControl",
       [] { return std::make_unique<TAbstractMotherHenControl>(1, 2, 3, 4, 5, 6); }},
      {"TVerticalTable", [] { return std::make_unique<TVerticalTable>(1, 2, 3, 4, 5, 6); }},
      {"TVerticalTable",
       [] {
         return std::make_unique<TVerticalTable>(1, 2, 3, 4, 5, 6, 7, 8, std::vector<int32_t>{9},
                                                 std::vector<int32_t>{10, 11});
       }},
      {"THorizontalTable", [] { return std::make_unique<THorizontalTable>(1, 2, 3, 4, 5, 6); }},
      {"THorizontalTable",
       [] {
         return std::make_unique<THorizontalTable>(1, 2, 3, 4, 5, 6, 7, 8, std::vector<int32_t>{},
                                                   std::vector<int32_t>{12});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<TControl> control = c.make();
    EXPECT_STREQ(control->ClassName(), c.name);
    const int32_t bounds[] = {control->f_left, control->f_top, control->f_width, control->f_height,
                              control->f_DiminishingFactor};
    for (const int32_t value : bounds) EXPECT_EQ(value, 0);
    EXPECT_EQ(control->ChildCount(), 0);
    // A menu over a control without children lists that control alone.
    TMenu menu(*control);  // a control without children is a menu of one
    EXPECT_EQ(menu.Control->Length, 1);
    // The table fields are checked only for controls that dynamic_cast finds to be TVerticalTable.
    if (auto* table = dynamic_cast<TVerticalTable*>(control.get())) {
      EXPECT_EQ(table->f_padding, 0);
      EXPECT_EQ(table->f_BorderWidth, 0);
      EXPECT_EQ(table->f_CellSize, nullptr);
    }
  }
}

// The tree: root has children first and second, and first has first_child.
class MenuTest : public persistence_test::TPersistenceTest {
 protected:
  void SetUp() override {
    TPersistenceTest::SetUp();
    TFakeModuleHost::Get().Reset();
    TFakeModuleHost::Get().SetDefaultConfig();
    TFakeModuleHost::Bind();
    first.AddChild(&first_child);
    root.AddChild(&first);
    root.AddChild(&second);
  }
  void TearDown() override {
    // Cleared so no later test finds a module object pointer to one that is gone.
    ModuleObject() = nullptr;
    hf::UnbindAll();
    TPersistenceTest::TearDown();
  }
  TRecordingControl root{1}, first{2}, first_child{3}, second{4};
};

// The root first, then each child followed by its own descendants, before the next child.
TEST_F(MenuTest, ListsTheRootThenItsDescendantsDepthFirst) {
  TMenu menu(root);
  ASSERT_EQ(menu.Control->Length, 4);
  const TTrulyPersistent* expected[] = {&root, &first, &first_child, &second};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ((*menu.Control)[i], expected[i]) << i;
  EXPECT_EQ(menu.ActiveControl, 0);
  EXPECT_EQ(menu.HigherLevelMenu, nullptr);
}

// Deleting the module object's active menu sets Menu to that menu's HigherLevelMenu, or to null
// where it has none.
TEST_F(MenuTest, DestroyingTheActiveMenuFallsBackToTheHigherOne) {
  TTestModule module_object;  // the module object while it lives
  TMenu top(root);
  auto* sub = new TMenu(second);
  sub->HigherLevelMenu = &top;
  module_object.Menu = sub;
  delete sub;
  EXPECT_EQ(module_object.Menu, &top);
  auto* alone = new TMenu(second);
  module_object.Menu = alone;
  delete alone;
  EXPECT_EQ(module_object.Menu, nullptr);  // never left pointing at a freed menu
}

}  // namespace
}  // namespace module_test
