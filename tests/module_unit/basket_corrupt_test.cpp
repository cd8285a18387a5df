// Stored data is never trusted: damaged baskets end the load with a
// "Data corrupt" report naming the file, read nothing past the data and
// leave no object behind (the sanitizer build checks the last).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/persistence/basket_session.h"
#include "persistence_classes.h"
#include "support/persistence_harness.h"

namespace {

using persistence_test::FatalTextOf;
using persistence_test::TNode;

class BasketCorruptTest : public persistence_test::TPersistenceTest {
 protected:
  void SetUp() override {
    TPersistenceTest::SetUp();
    RegClass<TNode>();
  }
};

// The row count of the enumeration table: after the signature "TNode",
// its length word and three words of UTF-16.
constexpr size_t kEnumRows = 4;

TEST_F(BasketCorruptTest, DamagedBasketsAreRefused) {
  TNode root{};
  TNode next{};
  root.id = 1;
  root.next = &next;
  root.names = new TAOS;
  root.names->Add("x");
  Save(root);
  const std::vector<uint32_t> good = io.Words();
  // The root's reference starts where its id (1) follows 0 and the class.
  const int32_t node_class = TNode::StaticClass().ClassIndex;
  size_t start = 0;
  for (size_t i = 0; i + 2 < good.size(); ++i) {
    if (good[i] == 0 && good[i + 1] == static_cast<uint32_t>(node_class) && good[i + 2] == 1) {
      start = i;
      break;
    }
  }
  ASSERT_GT(start, 0u);
  // Body words of TNode: id, colour, weight, precise (2), name, title, then f_next.
  const size_t next_at = start + 2 + 1 + 1 + 1 + 2 + 1 + 1;
  ASSERT_EQ(good[next_at], 0u);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint32_t>&)> damage;
    const char* text;
  } cases[] = {
      {"reference past the objects read", [&](auto& w) { w[next_at] = 7; },
       "An object reference points past the objects read."},
      {"class index beyond the table", [&](auto& w) { w[start + 1] = 99; },
       "A class index is beyond the class table."},
      {"root of a foreign class", [&](auto& w) { w[start + 1] = 0; },
       "A reference holds an object of a foreign class."},
      // Checked once the root's fields are read, its next node among them.
      {"enumeration beyond its values", [&](auto& w) { w[start + 3] = 3; },
       "An enumeration value is beyond the stored values."},
      {"truncated", [&](auto& w) { w.resize(next_at + 3); },
       "Attempt to read beyond the buffer boundary."},
      {"huge array length", [&](auto& w) { w[kEnumRows] = 0x7fffffff; },
       "A stored array is longer than the data left."},
      {"negative array length", [&](auto& w) { w[kEnumRows] = 0xfffffff0u; },
       "A stored array has a negative length."},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> words = good;
    c.damage(words);
    io.SetWords(words);
    const std::string text = FatalTextOf([&] { Load<TNode>(); });
    EXPECT_NE(text.find(c.text), std::string::npos) << c.name << "\n" << text;
  }
  // A damaged object reference names the file.
  std::vector<uint32_t> words = good;
  words[next_at] = 7;
  io.SetWords(words);
  EXPECT_NE(FatalTextOf([&] { Load<TNode>(); })
                .find("Data corrupt: An object reference points past "
                      "the objects read. (test.zok)"),
            std::string::npos);
}

TEST_F(BasketCorruptTest, NestingTooDeepIsRefused) {
  TNode root{};
  Save(root);
  std::vector<uint32_t> words = io.Words();
  // Cut the basket after the root's class index and nest node in node.
  size_t start = 0;
  const auto node_class = static_cast<uint32_t>(TNode::StaticClass().ClassIndex);
  for (size_t i = words.size() - 3; i > 0; --i) {
    if (words[i] == 0 && words[i + 1] == node_class) {
      start = i;
      break;
    }
  }
  ASSERT_GT(start, 0u);
  words.resize(start);
  for (int32_t level = 0; level <= kMaxObjectDepth; ++level) {
    // 0, class, id, colour, weight, precise (2), name (0), title (0), f_next:
    words.insert(words.end(), {0, node_class, 1, 0, 0, 0, 0, 0, 0});
  }
  io.SetWords(words);
  EXPECT_NE(FatalTextOf([&] { Load<TNode>(); }).find("The objects are nested too deeply."),
            std::string::npos);
}

TEST_F(BasketCorruptTest, ContainerArrayElementIsRefused) {
  TNode root{};
  root.dynas = new TArrayOfDyna;
  root.dynas->Add(new TAOI);
  root.dynas->Owns = true;
  Save(root);
  EXPECT_NE(FatalTextOf([&] { Load<TNode>(); }).find("An array of containers holds an element."),
            std::string::npos);
}

// The TColour of the build a test stands for: the enumeration of the
// palettes' fields and of their array type TShades.
const TTypeDescription* g_colours = &persistence_test::ColourType();

using persistence_test::TColour;

// An enumeration field and an array of them inside one block.
class TPalette : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TPalette, TTrulyPersistent)
 public:
  TPalette() = default;
  void RegisterFields() override {
    RegType(*g_colours);
    RegType("TShades", *g_colours, sizeof shades);
    RegField("f_a", a, zt::LongInt);
    RegField("f_colour", colour, *g_colours);
    RegField("f_shades", shades, "TShades");
    RegField("f_c", c, zt::LongInt);
  }
  int32_t a;
  TColour colour;
  TColour shades[3];
  int32_t c;
};

// An array of enumerations and no enumeration field.
class TShading : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TShading, TTrulyPersistent)
 public:
  TShading() = default;
  void RegisterFields() override {
    RegType(*g_colours);
    RegType("TShades", *g_colours, sizeof shades);
    RegField("f_a", a, zt::LongInt);
    RegField("f_shades", shades, "TShades");
  }
  int32_t a;
  TColour shades[3];
};

class EnumerationCorruptTest : public persistence_test::TPersistenceTest {
 protected:
  void TearDown() override {
    g_colours = &persistence_test::ColourType();
    TPersistenceTest::TearDown();
  }
  // Starts the registry over as a build with this TColour would.
  static void Register(const TTypeDescription& colours) {
    InitTypeRegistry();
    g_colours = &colours;
    RegClass<TPalette>();
    RegClass<TShading>();
  }
  // The index of the root's body: after 0 and its class, at its first
  // field, which holds kMark.
  static size_t BodyOf(const std::vector<uint32_t>& words, const TPersistentClass& root) {
    const auto root_class = static_cast<uint32_t>(root.ClassIndex);
    for (size_t i = 0; i + 2 < words.size(); ++i) {
      if (words[i] == 0 && words[i + 1] == root_class && words[i + 2] == kMark) return i + 2;
    }
    ADD_FAILURE() << "no root";
    return 0;
  }
  static constexpr uint32_t kMark = 0x5eed5eed;
};

TEST_F(EnumerationCorruptTest, OrdinalsBeyondTheStoredValuesAreRefusedOnBothPaths) {
  Register(persistence_test::ColourType());
  TPalette saved{};
  saved.a = kMark;
  saved.colour = persistence_test::cl_Green;
  saved.shades[0] = persistence_test::cl_Red;
  saved.shades[1] = persistence_test::cl_Green;
  saved.shades[2] = persistence_test::cl_Blue;
  saved.c = 6;
  Save(saved);
  const std::vector<uint32_t> good = io.Words();
  const size_t body = BodyOf(good, TPalette::StaticClass());
  ASSERT_GT(body, 0u);
  // A value appended since the save leaves the stored values as they were,
  // three, and sends the class field by field.
  const TTypeDescription appended =
      EnumDescription("TColour", {"cl_Red", "cl_Green", "cl_Blue", "cl_Black"});
  const struct {
    const char* name;
    const TTypeDescription& colours;
    bool block;
  } paths[] = {{"block copy", persistence_test::ColourType(), true},
               {"field by field", appended, false}};
  const struct {
    const char* name;
    size_t at;  // after the body's start
  } places[] = {{"enumeration field", 1}, {"array element", 3}};
  const struct {
    uint32_t ordinal;
    bool refused;
  } ordinals[] = {{3, true}, {77, true}, {0xffffffffu, true}, {2, false}};
  for (const auto& path : paths) {
    for (const auto& place : places) {
      for (const auto& ordinal : ordinals) {
        SCOPED_TRACE(std::string(path.name) + ", " + place.name + ", " +
                     std::to_string(ordinal.ordinal));
        Register(path.colours);
        std::vector<uint32_t> words = good;
        words[body + place.at] = ordinal.ordinal;
        io.SetWords(words);
        TPalette* palette = nullptr;
        const std::string text = FatalTextOf([&] { palette = Load<TPalette>(); });
        EXPECT_EQ(TPalette::StaticClass().ScenarioIndex >= 0, path.block);
        if (ordinal.refused) {
          EXPECT_NE(text.find("Data corrupt: An enumeration value is beyond the stored values."),
                    std::string::npos)
              << text;
          continue;
        }
        ASSERT_EQ(text, "");
        EXPECT_EQ(palette->colour,
                  place.at == 1 ? persistence_test::cl_Blue : persistence_test::cl_Green);
        EXPECT_EQ(palette->shades[1],
                  place.at == 3 ? persistence_test::cl_Blue : persistence_test::cl_Green);
        EXPECT_EQ(palette->c, 6);
      }
    }
  }
}

// Arrays of enumerations follow their enumeration as its fields do: a
// changed one sends the class field by field and moves the ordinals, so a
// removed or reordered value never leaves a stale ordinal behind.
TEST_F(EnumerationCorruptTest, ArraysOfEnumerationsAreTranslated) {
  Register(persistence_test::ColourType());
  TShading saved{};
  saved.a = 5;
  saved.shades[0] = persistence_test::cl_Red;
  saved.shades[1] = persistence_test::cl_Green;
  saved.shades[2] = persistence_test::cl_Blue;
  Save(saved);
  const TTypeDescription reordered = EnumDescription("TColour", {"cl_Blue", "cl_Red", "cl_Green"});
  Register(reordered);
  const TShading* shading = Load<TShading>();
  EXPECT_EQ(TShading::StaticClass().ScenarioIndex, -1);
  EXPECT_EQ(shading->a, 5);
  EXPECT_EQ(shading->shades[0], 1);  // cl_Red
  EXPECT_EQ(shading->shades[1], 2);  // cl_Green
  EXPECT_EQ(shading->shades[2], 0);  // cl_Blue
}

}  // namespace
