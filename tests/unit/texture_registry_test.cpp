/*
 * Tests TTextureRegistry, which takes texture names from an injected generate and release pair and
 * gives each name a 64-bit stamp drawn from an injected counter. FakeTextureNames stands in for
 * OpenGL and records which names are alive and which were deleted, while the fixture's counter can
 * be stalled or wound back. Marking, claiming, deleting and restamping act only when the given
 * stamp is the current one for that name. The mark, claim and sweep order mirrors a save and
 * reload, and the last test drives the host-function wrappers, which pass each stamp as two 32-bit
 * halves, through fake GL entry points.
 */
#include "host/images/texture_registry.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "host/base/exceptions.h"
#include "host/base/log.h"
#include "host/display/gl_host_functions.h"
#include "host/images/host_textures.h"
#include "host/modules/host_functions.h"

namespace {

// OpenGL's texture names, as far as the registry sees them: names come
// from a queue when the test sets one (to reissue a name or hand out large
// ones), else counting up; deletions are recorded.
struct FakeTextureNames {
  // `next` advances even when a queued name is handed out, so the counted names that follow skip
  // that slot. A name of 0 is returned, but it is not recorded as alive, because 0 is never a
  // valid OpenGL texture name.
  uint32_t Generate() {
    uint32_t name = next++;
    if (!queued.empty()) {
      name = queued.front();
      queued.pop_front();
    }
    if (name != 0) alive.insert(name);
    return name;
  }
  // Every release is appended, duplicates included, so tests can check that a name was deleted
  // exactly once and in what order.
  void Release(uint32_t name) {
    deleted.push_back(name);
    alive.erase(name);
  }

  // Counted names start at 1 because 0 means "no name".
  uint32_t next = 1;
  std::deque<uint32_t> queued;
  std::set<uint32_t> alive;
  std::vector<uint32_t> deleted;
};

class TextureRegistryTest : public testing::Test {
 protected:
  // The log state is reset so that errors logged in one test, such as a failed restamp, do not
  // show up in the next.
  void TearDown() override { ResetLogStateForTests(); }

  struct Texture {
    uint32_t name = 0;
    uint64_t stamp = 0;
  };
  // The stamp and the name written through the pointer come back together; both are 0 when
  // generate gave no name.
  Texture New() {
    Texture texture;
    texture.stamp = registry_.NewTexture(&texture.name);
    return texture;
  }

  FakeTextureNames gl_;
  // Each stamp request adds counter_step_ to this value, so a test can stall the counter with step
  // 0 or move it backwards with a negative step.
  int64_t counter_ = 1000;
  int64_t counter_step_ = 10;
  // The lambdas capture `this` and reach gl_ and the counter members, which are declared above so
  // they are initialized first.
  TTextureRegistry registry_{
      {[this] { return gl_.Generate(); }, [this](uint32_t name) { gl_.Release(name); }},
      [this] { return counter_ += counter_step_; }};
};

// With the steps 10, 0, 0, -500, 10 the counter reads 1010, 1010, 1010, 510 and 520, yet each
// stamp must still be higher than the one before it.
TEST_F(TextureRegistryTest, StampsAreUniqueAndRisingEvenWhenTheCounterStalls) {
  uint64_t last = 0;
  for (const int64_t step : {10, 0, 0, -500, 10}) {
    counter_step_ = step;
    const Texture texture = New();
    EXPECT_NE(texture.name, 0u);
    EXPECT_GT(texture.stamp, last) << "counter step " << step;
    EXPECT_EQ(registry_.StampOf(texture.name), texture.stamp);
    last = texture.stamp;
  }
  // Name 1 is the first texture, because counted names start at 1.
  const Texture first{1, registry_.StampOf(1)};
  const uint64_t restamped = registry_.RestampTexture(first.name);
  EXPECT_GT(restamped, last);
  EXPECT_FALSE(registry_.ClaimTexture(first.name, first.stamp)) << "the old stamp is stale";
  EXPECT_TRUE(registry_.ClaimTexture(first.name, restamped));
}

// 0xFFFFFFF0 and 0x80000000 have their top bit set. Marking and sweeping the first must release
// only that name, while the other keeps its stamp.
TEST_F(TextureRegistryTest, HoldsLargeNames) {
  gl_.queued = {0xFFFFFFF0u, 0x80000000u};
  const Texture high = New();
  const Texture other = New();
  EXPECT_EQ(high.name, 0xFFFFFFF0u);
  registry_.MarkTexture(high.name, high.stamp);
  EXPECT_TRUE(registry_.IsMarked(high.name));
  registry_.DeleteMarkedTextures();
  EXPECT_EQ(gl_.deleted, std::vector<uint32_t>{0xFFFFFFF0u});
  EXPECT_EQ(registry_.StampOf(other.name), other.stamp);
}

// A zero name from generate gives stamp 0 and overwrites the caller's 77 with 0. Marking, claiming
// and deleting name 0 then release nothing.
TEST_F(TextureRegistryTest, NoNameFromOpenGlGivesNoStampAndRegistersNothing) {
  gl_.queued = {0};
  uint32_t name = 77;
  EXPECT_EQ(registry_.NewTexture(&name), 0u);
  EXPECT_EQ(name, 0u);
  registry_.MarkTexture(0, 0);
  EXPECT_FALSE(registry_.ClaimTexture(0, 0));
  registry_.DeleteTexture(0, 0);
  registry_.DeleteAllTextures();
  EXPECT_TRUE(gl_.deleted.empty());
}

// Mark and claim act only on a name whose current stamp is the one given.
TEST_F(TextureRegistryTest, MarkAndClaimNeedTheCurrentStamp) {
  const Texture texture = New();
  struct Case {
    const char* what;
    uint32_t name;
    uint64_t stamp;
    bool current;
  };
  const Case cases[] = {
      {"current stamp", texture.name, texture.stamp, true},
      {"stale stamp", texture.name, texture.stamp - 1, false},
      {"stamp 0", texture.name, 0, false},
      {"unknown name", texture.name + 1, texture.stamp, false},
      {"name 0", 0, texture.stamp, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Marks are cleared first so each case starts unmarked. The second MarkTexture, with the
    // current stamp, sets up the claim: a successful claim removes that mark, while a failed one
    // leaves it.
    registry_.ClearTextureMarks();
    registry_.MarkTexture(c.name, c.stamp);
    EXPECT_EQ(registry_.IsMarked(texture.name), c.current);
    registry_.MarkTexture(texture.name, texture.stamp);
    EXPECT_EQ(registry_.ClaimTexture(c.name, c.stamp), c.current);
    EXPECT_EQ(registry_.IsMarked(texture.name), !c.current) << "a claim clears the mark";
  }
}

// The reload cycle: marked at saving, claimed after loading; what nobody
// claimed goes in the sweep and the claimed texture survives it.
TEST_F(TextureRegistryTest, TheSweepDeletesExactlyTheMarkedTextures) {
  // `unsaved` is never marked and survives the sweep; `kept` is marked and then claimed, so only
  // `lost` is deleted.
  const Texture kept = New();
  const Texture lost = New();
  const Texture unsaved = New();
  registry_.ClearTextureMarks();
  registry_.MarkTexture(kept.name, kept.stamp);
  registry_.MarkTexture(lost.name, lost.stamp);
  EXPECT_TRUE(registry_.ClaimTexture(kept.name, kept.stamp));
  EXPECT_FALSE(registry_.IsMarked(kept.name));
  registry_.DeleteMarkedTextures();
  EXPECT_EQ(gl_.deleted, std::vector<uint32_t>{lost.name});
  EXPECT_EQ(registry_.StampOf(lost.name), 0u) << "the stamp is forgotten";
  EXPECT_FALSE(registry_.ClaimTexture(lost.name, lost.stamp));

  registry_.DeleteMarkedTextures();
  EXPECT_EQ(gl_.deleted.size(), 1u) << "a second sweep finds nothing";
  EXPECT_EQ(gl_.alive, (std::set<uint32_t>{kept.name, unsaved.name}));
}

TEST_F(TextureRegistryTest, ClearTextureMarksSavesEveryTextureFromTheSweep) {
  const Texture a = New();
  const Texture b = New();
  registry_.MarkTexture(a.name, a.stamp);
  registry_.MarkTexture(b.name, b.stamp);
  registry_.ClearTextureMarks();
  EXPECT_FALSE(registry_.IsMarked(a.name));
  EXPECT_FALSE(registry_.IsMarked(b.name));
  registry_.DeleteMarkedTextures();
  EXPECT_TRUE(gl_.deleted.empty());
}

TEST_F(TextureRegistryTest, DeleteTextureNeedsTheCurrentStamp) {
  const Texture texture = New();
  // A stamp one too high and name 0 are both ignored. The second delete with the same stamp finds
  // that stamp already forgotten and releases nothing.
  registry_.DeleteTexture(texture.name, texture.stamp + 1);
  registry_.DeleteTexture(0, texture.stamp);
  EXPECT_TRUE(gl_.deleted.empty());
  registry_.DeleteTexture(texture.name, texture.stamp);
  registry_.DeleteTexture(texture.name, texture.stamp);
  EXPECT_EQ(gl_.deleted, std::vector<uint32_t>{texture.name}) << "deleted once";
}

// OpenGL hands a deleted name out again: the old owner's stamp must not
// reach the new texture, and the old mark must not sweep it away.
TEST_F(TextureRegistryTest, AReissuedNameBelongsToItsNewOwnerOnly) {
  const Texture old_texture = New();
  registry_.MarkTexture(old_texture.name, old_texture.stamp);
  // Queuing the same name makes Generate hand it out again, as OpenGL may.
  gl_.queued = {old_texture.name};  // the module deleted it behind the registry's back
  const Texture reissued = New();
  ASSERT_EQ(reissued.name, old_texture.name);
  EXPECT_FALSE(registry_.IsMarked(reissued.name));

  // The old owner's delete, mark and claim all carry the outdated stamp, so none of them reaches
  // the reissued texture, and the sweep deletes nothing.
  registry_.DeleteTexture(old_texture.name, old_texture.stamp);
  registry_.MarkTexture(old_texture.name, old_texture.stamp);
  EXPECT_FALSE(registry_.ClaimTexture(old_texture.name, old_texture.stamp));
  registry_.DeleteMarkedTextures();
  EXPECT_TRUE(gl_.deleted.empty());
  EXPECT_EQ(registry_.StampOf(reissued.name), reissued.stamp);
}

TEST_F(TextureRegistryTest, RestampOfANameTheRegistryDoesNotHoldIsFatal) {
  const Texture deleted = New();
  registry_.DeleteTexture(deleted.name, deleted.stamp);
  // Name 0, a deleted name and a name never issued all throw EDying and leave no stamp behind. The
  // later DeleteAllTextures then has nothing to release, so `deleted` keeps only the first
  // deletion.
  for (const uint32_t name : {0u, deleted.name, 4242u}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(registry_.RestampTexture(name), EDying);
    EXPECT_EQ(registry_.StampOf(name), 0u);
  }
  registry_.DeleteAllTextures();
  EXPECT_EQ(gl_.deleted, std::vector<uint32_t>{deleted.name}) << "nothing was registered";
}

TEST_F(TextureRegistryTest, RestampDropsTheMarkOfTheOldStamp) {
  const Texture texture = New();
  registry_.MarkTexture(texture.name, texture.stamp);
  registry_.RestampTexture(texture.name);
  EXPECT_FALSE(registry_.IsMarked(texture.name));
}

TEST_F(TextureRegistryTest, DeleteAllTexturesDeletesEveryName) {
  const Texture a = New();
  const Texture b = New();
  registry_.MarkTexture(a.name, a.stamp);
  // Marked and unmarked textures are both released and their stamps are forgotten, so b can no
  // longer be claimed.
  registry_.DeleteAllTextures();
  EXPECT_TRUE(gl_.alive.empty());
  EXPECT_EQ(gl_.deleted.size(), 2u);
  EXPECT_FALSE(registry_.ClaimTexture(b.name, b.stamp));
}

// The host functions split stamps into two 32-bit halves, low first.
std::set<GLuint>* g_fake_gl_names = nullptr;
void APIENTRY FakeGenTextures(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) {
    // Names are 0x70000000 plus the current set size, so they stay distinct as long as nothing is
    // erased between generations.
    names[i] = 0x70000000u + static_cast<GLuint>(g_fake_gl_names->size());
    g_fake_gl_names->insert(names[i]);
  }
}
void APIENTRY FakeDeleteTextures(GLsizei count, const GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) g_fake_gl_names->erase(names[i]);
}

// The host functions use the global registry and the hostgl function pointers. The test installs
// fakes, then releases the registry's textures and nulls the pointers, so no later test sees these
// leftovers.
TEST(TextureRegistryHostFunctions, TakeStampsAsTwoHalvesLowFirst) {
  std::set<GLuint> names;
  g_fake_gl_names = &names;
  hostgl::GenTextures = FakeGenTextures;
  hostgl::DeleteTextures = FakeDeleteTextures;

  uint32_t name = 0;
  const uint64_t stamp = HostNewTexture(&name);
  const auto low = static_cast<uint32_t>(stamp);
  const auto high = static_cast<uint32_t>(stamp >> 32);
  EXPECT_EQ(names.count(name), 1u);
  // Passing the halves in the wrong order forms a different 64-bit stamp, so the mark is ignored.
  HostMarkTexture(name, high, low);
  EXPECT_FALSE(HostTextureRegistry().IsMarked(name)) << "halves swapped";
  HostMarkTexture(name, low, high);
  EXPECT_TRUE(HostTextureRegistry().IsMarked(name));
  // The host claim returns an int, 1 for success and 0 for failure; a low half one too high fails.
  EXPECT_EQ(HostClaimTexture(name, low, high), 1);
  EXPECT_EQ(HostClaimTexture(name, low + 1, high), 0);
  HostDeleteTexture(name, low, high);
  EXPECT_EQ(names.count(name), 0u);

  HostTextureRegistry().DeleteAllTextures();
  hostgl::GenTextures = nullptr;
  hostgl::DeleteTextures = nullptr;
  g_fake_gl_names = nullptr;
}

}  // namespace
