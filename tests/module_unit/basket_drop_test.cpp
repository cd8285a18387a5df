// Loading a basket whose classes or types the next build removed or
// resized: what is gone is dropped and named, everything else keeps its
// value. Each case saves a world with one set of classes, starts the
// registry over as the next build would and loads it back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/persistence/class_registration.h"
#include "module/persistence/field_handlers.h"
#include "support/persistence_harness.h"

namespace {

using persistence_test::FatalTextOf;
using persistence_test::Narrow;

// Actors: TActor and TChampion are in every build, TEnemy and TFoo only in
// the one that saves.
class TActor : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TActor, TTrulyPersistent)
 public:
  TActor() = default;
  void RegisterFields() override { RegField("HP", hp, zt::LongInt); }
  int32_t hp;
};
class TChampion : public TActor {
  ZOK_PERSISTENT_CLASS(TChampion, TActor)
 public:
  TChampion() = default;
};
class TEnemy : public TActor {
  ZOK_PERSISTENT_CLASS(TEnemy, TActor)
 public:
  TEnemy() = default;
  void RegisterFields() override {
    TActor::RegisterFields();
    RegField("RAGE", rage, zt::LongInt);
    RegField("TARGET", target);
  }
  int32_t rage;
  TActor* target;
};
class TFoo : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TFoo, TTrulyPersistent)
 public:
  TFoo() = default;
  void RegisterFields() override { RegField("F", f, zt::LongInt); }
  int32_t f;
};

// Registered at the start of every world's RegisterFields.
std::function<void()> g_also = [] {};

const TTypeDescription kMood = EnumDescription("TMood", {"Calm", "Angry"});
// One integer type, four bytes in one build and eight in the other.
TTypeDescription CountType(TTypeKind kind, int32_t size) {
  TTypeDescription count;
  count.Name = "TCount";
  count.Kind = kind;
  count.MemSize = size;
  count.MemAlign = size;
  return count;
}
const TTypeDescription kCount4 = CountType(tkInteger, 4);
const TTypeDescription kCount8 = CountType(tkInt64, 8);
// A type saved by its own handler, as a module may register one.
const TTypeDescription& BlobType() {
  static const TTypeDescription blob = [] {
    TTypeDescription made = zt::AnsiString;
    made.Name = "TBlob";
    return made;
  }();
  return blob;
}

void RegisterBlob() {
  RegType(BlobType(), &AnsiStringFieldHandler);
}

// Worlds: every build's root TWorld, each in a namespace of its own, with
// the fields A and Z around the one the case is about; cleanup frees what
// a world holds that is not among the test's objects.
#define ZOK_WORLD_CLASS(ns, members, registrations, cleanup) \
  namespace ns {                                             \
  class TWorld : public TTrulyPersistent {                   \
    ZOK_PERSISTENT_CLASS(TWorld, TTrulyPersistent)           \
   public:                                                   \
    TWorld() = default;                                      \
    ~TWorld() override { cleanup; }                          \
    void RegisterFields() override {                         \
      g_also();                                              \
      RegField("A", a, zt::LongInt);                         \
      registrations;                                         \
      RegField("Z", z, zt::LongInt);                         \
    }                                                        \
    int32_t a;                                               \
    members;                                                 \
    int32_t z;                                               \
  };                                                         \
  }

ZOK_WORLD_CLASS(plain, , , )
ZOK_WORLD_CLASS(actors, TActor* first; TActor * second;
                TArrayOfTrulyPersistent * all, RegField("FIRST", first); RegField("SECOND", second);
                RegField("ALL", all, zt::TArrayOfTrulyPersistent), delete all)
ZOK_WORLD_CLASS(boss, TEnemy* boss, RegField("BOSS", boss), )
ZOK_WORLD_CLASS(mood, int32_t mood, RegField("MOOD", mood, kMood), )
ZOK_WORLD_CLASS(count4, int32_t count, RegField("COUNT", count, kCount4), )
ZOK_WORLD_CLASS(count8, int64_t count, RegField("COUNT", count, kCount8), )
ZOK_WORLD_CLASS(pair4, int32_t pair[2], RegField("PAIR", pair, "TPair"), )
ZOK_WORLD_CLASS(pair8, int64_t pair[1], RegField("PAIR", pair, "TPair"), )
ZOK_WORLD_CLASS(to_actor, TActor* ref, RegField("REF", ref), )
ZOK_WORLD_CLASS(to_champion, TChampion* ref, RegField("REF", ref), )
ZOK_WORLD_CLASS(blob, std::string note, RegField("NOTE", note, BlobType()), )

using TObjects = std::vector<std::unique_ptr<TTrulyPersistent>>;

template <class T>
T& Make(TObjects& objects) {
  objects.push_back(std::make_unique<T>());
  return static_cast<T&>(*objects.back());
}
template <class T>
T& MakeWorld(TObjects& objects) {
  T& world = Make<T>(objects);
  world.a = 1;
  world.z = 26;
  return world;
}
template <class T>
std::string SeeAz(TTrulyPersistent& o) {
  auto& w = static_cast<T&>(o);
  return "a=" + std::to_string(w.a) + " z=" + std::to_string(w.z);
}
std::string Actor(const TActor* actor) {
  return actor == nullptr ? "nil" : "hp" + std::to_string(actor->hp);
}

// Two enemies and a hero: the hero is read inside the first enemy, which
// is dropped, and referred to again afterwards; the second enemy refers
// back to the first.
TTrulyPersistent* MakeActorsWorld(TObjects& objects) {
  auto& world = MakeWorld<actors::TWorld>(objects);
  auto& hero = Make<TActor>(objects);
  hero.hp = 7;
  auto& first = Make<TEnemy>(objects);
  first.hp = 3;
  first.target = &hero;
  auto& second = Make<TEnemy>(objects);
  second.hp = 4;
  second.target = &first;
  world.first = &first;
  world.second = &hero;
  world.all = new TArrayOfTrulyPersistent;
  for (TTrulyPersistent* o :
       {static_cast<TTrulyPersistent*>(&first), static_cast<TTrulyPersistent*>(&hero),
        static_cast<TTrulyPersistent*>(&second), static_cast<TTrulyPersistent*>(&first)}) {
    world.all->Add(o);
  }
  return &world;
}
std::string SeeActors(TTrulyPersistent& o) {
  auto& w = static_cast<actors::TWorld&>(o);
  std::string all;
  for (int32_t i = 0; i < w.all->Length; ++i) {
    all += (i > 0 ? "," : "") + Actor(static_cast<TActor*>((*w.all)[i]));
  }
  const bool same = w.all->Length > 1 && (*w.all)[1] == w.second;
  return SeeAz<actors::TWorld>(o) + " first=" + Actor(w.first) + " second=" + Actor(w.second) +
         " all=" + all + (same ? " second is all[1]" : "");
}

struct TDropCase {
  const char* name;
  std::function<void()> register_old;
  std::function<TTrulyPersistent*(TObjects&)> make_old;
  std::function<void()> register_new;
  std::function<std::string(TTrulyPersistent&)> see;
  std::string kept;
  std::vector<std::string> warnings;
  std::string report;  // the line naming what was dropped
};

template <class T>
std::function<void()> World(std::function<void()> also = [] {}) {
  return [also] {
    g_also = also;
    RegClass<T>();
  };
}
void Actors() {
  RegClass<TActor>();
  RegClass<TChampion>();
}
void ActorsAndEnemies() {
  Actors();
  RegClass<TEnemy>();
}

class BasketDropTest : public persistence_test::TPersistenceTest {
 protected:
  void TearDown() override {
    g_also = [] {};
    TPersistenceTest::TearDown();
  }
};

TEST_F(BasketDropTest, WhatIsGoneIsDroppedAndNamed) {
  const std::string changed = " has type TPAIR, which changed since the data was stored";
  const TDropCase cases[] = {
      {"class removed, unused",
       World<plain::TWorld>([] { RegClass<TFoo>(); }),
       [](TObjects& objects) { return &MakeWorld<plain::TWorld>(objects); },
       World<plain::TWorld>(),
       SeeAz<plain::TWorld>,
       "a=1 z=26",
       {"MI_BASKET_UNKNOWN_CLASS(TFOO)"},
       "Dropped on reading: classes removed but unused: TFOO."},
      {"class removed with stored objects",
       World<actors::TWorld>(ActorsAndEnemies),
       MakeActorsWorld,
       World<actors::TWorld>(Actors),
       SeeActors,
       "a=1 z=26 first=nil second=hp7 all=nil,hp7,nil,nil second is all[1]",
       {"MI_BASKET_UNKNOWN_CLASS(TENEMY)",
        "Dropped 2 stored objects of class TENEMY, which no longer exists; references to them "
        "read as nil."},
       "Dropped on reading: objects of class TENEMY (class removed): 2."},
      {"class removed with the field that held it",
       World<boss::TWorld>(ActorsAndEnemies),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<boss::TWorld>(objects);
         world.boss = &Make<TEnemy>(objects);
         return &world;
       },
       World<plain::TWorld>(Actors),
       SeeAz<plain::TWorld>,
       "a=1 z=26",
       {"MI_BASKET_UNKNOWN_CLASS(TENEMY)", "MI_BASKET_UNKNOWN_FIELD(TWORLD|BOSS|TENEMY)",
        "MI_BASKET_CONVERSION(TWORLD)",
        "Dropped 1 stored objects of class TENEMY, which no longer exists; references to them "
        "read as nil."},
       "Dropped on reading: objects of class TENEMY (class removed): 1."},
      {"enumeration removed, unused",
       World<plain::TWorld>([] { RegType(kMood); }),
       [](TObjects& objects) { return &MakeWorld<plain::TWorld>(objects); },
       World<plain::TWorld>(),
       SeeAz<plain::TWorld>,
       "a=1 z=26",
       {"MI_BASKET_UNKNOWN_TYPE(TMOOD)"},
       "Dropped on reading: types removed: TMOOD."},
      {"enumeration removed with its field",
       World<mood::TWorld>([] { RegType(kMood); }),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<mood::TWorld>(objects);
         world.mood = 1;
         return &world;
       },
       World<plain::TWorld>(),
       SeeAz<plain::TWorld>,
       "a=1 z=26",
       {"MI_BASKET_UNKNOWN_TYPE(TMOOD)", "MI_BASKET_UNKNOWN_FIELD(TWORLD|MOOD|TMOOD)",
        "MI_BASKET_CONVERSION(TWORLD)"},
       "Dropped on reading: types removed: TMOOD."},
      // Both ways: stepping over the stored value takes its stored size.
      {"type grown",
       World<count4::TWorld>([] { RegType(kCount4, 4); }),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<count4::TWorld>(objects);
         world.count = 5;
         return &world;
       },
       World<count8::TWorld>([] { RegType(kCount8, 8); }),
       [](TTrulyPersistent& o) {
         return SeeAz<count8::TWorld>(o) +
                " count=" + std::to_string(static_cast<count8::TWorld&>(o).count);
       },
       "a=1 z=26 count=0",
       {"MI_BASKET_TYPE_SIZE_MISMATCH(TCOUNT|8|4)",
        "Field COUNT of class TWORLD has type TCOUNT, which changed since the data was stored; "
        "its stored value is dropped and the field starts as 0.",
        "MI_BASKET_CONVERSION(TWORLD)"},
       "Dropped on reading: fields whose type changed its size: 1."},
      {"type shrunk",
       World<count8::TWorld>([] { RegType(kCount8, 8); }),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<count8::TWorld>(objects);
         world.count = 0x500000005;
         return &world;
       },
       World<count4::TWorld>([] { RegType(kCount4, 4); }),
       [](TTrulyPersistent& o) {
         return SeeAz<count4::TWorld>(o) +
                " count=" + std::to_string(static_cast<count4::TWorld&>(o).count);
       },
       "a=1 z=26 count=0",
       {"MI_BASKET_TYPE_SIZE_MISMATCH(TCOUNT|4|8)",
        "Field COUNT of class TWORLD has type TCOUNT, which changed since the data was stored; "
        "its stored value is dropped and the field starts as 0.",
        "MI_BASKET_CONVERSION(TWORLD)"},
       "Dropped on reading: fields whose type changed its size: 1."},
      // The array keeps its name and size; its element does not, and the
      // basket does not say what the array held.
      {"element of an array type resized",
       World<pair4::TWorld>([] {
         RegType(kCount4, 4);
         RegType("TPair", kCount4, 8);
       }),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<pair4::TWorld>(objects);
         world.pair[0] = 5;
         world.pair[1] = 6;
         return &world;
       },
       World<pair8::TWorld>([] {
         RegType(kCount8, 8);
         RegType("TPair", kCount8, 8);
       }),
       [](TTrulyPersistent& o) {
         return SeeAz<pair8::TWorld>(o) +
                " pair=" + std::to_string(static_cast<pair8::TWorld&>(o).pair[0]);
       },
       "a=1 z=26 pair=0",
       {"MI_BASKET_TYPE_SIZE_MISMATCH(TCOUNT|8|4)",
        "Field PAIR of class TWORLD" + changed +
            "; its stored value is dropped and the field starts as 0.",
        "MI_BASKET_CONVERSION(TWORLD)"},
       "Dropped on reading: fields whose type changed its size: 1."},
      {"object field of another class",
       World<to_actor::TWorld>(Actors),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<to_actor::TWorld>(objects);
         world.ref = &Make<TChampion>(objects);
         return &world;
       },
       World<to_champion::TWorld>(Actors),
       [](TTrulyPersistent& o) {
         return SeeAz<to_champion::TWorld>(o) +
                " ref=" + Actor(static_cast<to_champion::TWorld&>(o).ref);
       },
       "a=1 z=26 ref=nil",
       {"MI_BASKET_WRONG_FIELD_TYPE(TWORLD|REF|TACTOR|TCHAMPION)", "MI_BASKET_CONVERSION(TWORLD)"},
       ""},
      // A handler-saved type: its registered handler steps over a field
      // dropped; with the type gone nothing can.
      {"field of a handler type removed",
       World<blob::TWorld>(RegisterBlob),
       [](TObjects& objects) -> TTrulyPersistent* {
         auto& world = MakeWorld<blob::TWorld>(objects);
         world.note = "a note of several words";
         return &world;
       },
       World<plain::TWorld>(RegisterBlob),
       SeeAz<plain::TWorld>,
       "a=1 z=26",
       {"MI_BASKET_UNKNOWN_FIELD(TWORLD|NOTE|TBLOB)", "MI_BASKET_CONVERSION(TWORLD)"},
       ""},
      {"handler type removed, unused",
       World<plain::TWorld>(RegisterBlob),
       [](TObjects& objects) { return &MakeWorld<plain::TWorld>(objects); },
       World<plain::TWorld>(),
       SeeAz<plain::TWorld>,
       "a=1 z=26",
       {"MI_BASKET_UNKNOWN_TYPE(TBLOB)"},
       "Dropped on reading: types removed: TBLOB."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InitTypeRegistry();
    c.register_old();
    TObjects objects;
    TTrulyPersistent* old = c.make_old(objects);
    Save(*old);
    InitTypeRegistry();
    c.register_new();
    persistence_test::LogLines().clear();
    TTrulyPersistent* back = LoadRoot("TWorld");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(c.see(*back), c.kept);
    std::vector<std::string> warnings;
    for (const auto& w : LastLoadWarnings()) warnings.push_back(Narrow(w));
    EXPECT_EQ(warnings, c.warnings);
    for (const std::string& warning : c.warnings) {
      EXPECT_TRUE(persistence_test::LogHas(warning)) << warning;
    }
    EXPECT_EQ(Narrow(DroppedOnReadingText(LastLoadConversion())), c.report);
    loaded.clear();
  }
}

// A value saved by a handler of a type gone has no length the reader
// knows: the load stops and says which type to bring back.
TEST_F(BasketDropTest, FieldOfAHandlerTypeGoneEndsTheLoad) {
  World<blob::TWorld>(RegisterBlob)();
  TObjects objects;
  Save(MakeWorld<blob::TWorld>(objects));
  InitTypeRegistry();
  World<plain::TWorld>()();
  const std::string text = FatalTextOf([&] { LoadRoot("TWorld"); });
  EXPECT_NE(text.find("Field NOTE of class TWORLD was stored with type TBLOB, which the module no "
                      "longer registers as it was."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Register TBLOB again as it was for one run"), std::string::npos);
}

// A world holding one object of a class the next build removes; the
// basket's words and where the two objects start in them.
struct TBossBasket {
  std::vector<uint32_t> words;
  size_t world_at = 0;  // at its reference: 0, class index, A (1)
  size_t boss_at = 0;   // at its reference: 0, class index, HP (0x5eed)
};

class BasketDropDamageTest : public BasketDropTest {
 protected:
  // Saves, then registers the next build.
  TBossBasket SaveWorldWithBoss() {
    g_also = ActorsAndEnemies;
    RegClass<boss::TWorld>();
    TObjects objects;
    auto& world = MakeWorld<boss::TWorld>(objects);
    auto& enemy = Make<TEnemy>(objects);
    enemy.hp = 0x5eed;
    world.boss = &enemy;
    Save(world);
    TBossBasket basket{io.Words()};
    basket.world_at = Find(basket.words, boss::TWorld::StaticClass(), 1);
    basket.boss_at = Find(basket.words, TEnemy::StaticClass(), 0x5eed);
    InitTypeRegistry();
    g_also = Actors;
    RegClass<plain::TWorld>();
    return basket;
  }
  static size_t Find(const std::vector<uint32_t>& words, const TPersistentClass& object_class,
                     uint32_t first_field) {
    const auto class_index = static_cast<uint32_t>(object_class.ClassIndex);
    for (size_t i = 0; i + 2 < words.size(); ++i) {
      if (words[i] == 0 && words[i + 1] == class_index && words[i + 2] == first_field) return i;
    }
    ADD_FAILURE() << "no object of " << object_class.Name;
    return 0;
  }
};

TEST_F(BasketDropDamageTest, DamageAroundAnObjectDroppedStillFails) {
  const TBossBasket good = SaveWorldWithBoss();
  const size_t boss = good.boss_at;
  const struct {
    const char* name;
    std::function<void(std::vector<uint32_t>&)> damage;
    const char* text;
  } cases[] = {
      {"cut short in the dropped object", [&](auto& w) { w.resize(boss + 3); },
       "Attempt to read beyond the buffer boundary."},
      {"its class index beyond the table", [&](auto& w) { w[boss + 1] = 99; },
       "A class index is beyond the class table."},
      // Its target, after HP and RAGE: a reference past the two objects read.
      {"a reference in it past the objects read", [&](auto& w) { w[boss + 4] = 5; },
       "An object reference points past the objects read."},
      // The signature names the root's class, so a root of a class gone
      // is a basket no writer made.
      {"the root of the class gone",
       [&](auto& w) {
         const uint32_t enemy_class = w[boss + 1];
         w.resize(good.world_at);
         // 0, its class, HP, RAGE and a nil TARGET: a whole enemy.
         w.insert(w.end(), {0, enemy_class, 1, 2, 0xffffffffu});
       },
       "The root object is of a class the signature does not name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> words = good.words;
    c.damage(words);
    io.SetWords(words);
    const std::string text = FatalTextOf([&] { LoadRoot("TWorld"); });
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
  // Undamaged, the same basket loads.
  io.SetWords(good.words);
  EXPECT_EQ(FatalTextOf([&] { LoadRoot("TWorld"); }), "");
}

}  // namespace
