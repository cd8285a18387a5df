// Blank objects, as the reader creates them: in memory left dirty by an
// earlier object, every byte after _BasketIndex is zero but for the
// strings, which are empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "module/persistence/class_registration.h"
#include "support/persistence_harness.h"

namespace {

// Alignment holes before the first field and after some others, strings
// between plain fields, a container and a skipped pointer at the end.
class TMixed : public TTrulyPersistent {
  ZOK_PERSISTENT_CLASS(TMixed, TTrulyPersistent)
 public:
  TMixed() = default;
  void RegisterFields() override {
    RegField("f_precise", precise, zt::Double);
    RegField("f_count", count, zt::LongInt);
    RegField("f_name", name, zt::AnsiString);
    RegField("f_flags", flags, zt::LongInt);
    RegField("f_title", title, zt::WideString);
    RegField("f_ints", ints, zt::TAOI);
    RegSkipPtr("f_cache", cache);
  }
  double precise;
  int32_t count;
  std::string name;
  int32_t flags;
  std::u16string title;
  TAOI* ints;
  void* cache;
};

class BlankObjectTest : public persistence_test::TPersistenceTest {
 protected:
  void SetUp() override {
    TPersistenceTest::SetUp();
    RegClass<TMixed>();
  }
};

bool AllZero(const uint8_t* from, const uint8_t* to) {
  for (const uint8_t* byte = from; byte < to; ++byte) {
    if (*byte != 0) return false;
  }
  return true;
}

TEST_F(BlankObjectTest, PlainBytesAreZeroAndStringsEmpty) {
  // A freed block of the same size is the next one handed out; the
  // sanitizer builds' heap fills new blocks with a pattern of its own.
  void* dirty = TObject::operator new(sizeof(TMixed));
  std::memset(dirty, 0xAB, sizeof(TMixed));
  TObject::operator delete(dirty, sizeof(TMixed));

  std::unique_ptr<TTrulyPersistent> made(CreateBlankObject(TMixed::StaticClass()));
  auto& object = static_cast<TMixed&>(*made);
  EXPECT_EQ(object._BasketIndex, 0);
  EXPECT_TRUE(object.name.empty());
  EXPECT_TRUE(object.title.empty());
  const auto* base = reinterpret_cast<const uint8_t*>(&object);
  const auto* name = reinterpret_cast<const uint8_t*>(&object.name);
  const auto* title = reinterpret_cast<const uint8_t*>(&object.title);
  // The holes included: before precise, after count and after flags.
  EXPECT_TRUE(AllZero(reinterpret_cast<const uint8_t*>(&object._BasketIndex + 1), name));
  EXPECT_TRUE(AllZero(name + sizeof(std::string), title));
  EXPECT_TRUE(AllZero(title + sizeof(std::u16string), base + sizeof(TMixed)));
}

TEST_F(BlankObjectTest, RegisteredClassesKnowTheirPlainRanges) {
  const TPersistentClass& mixed = TMixed::StaticClass();
  ASSERT_EQ(mixed.PlainRanges.size(), 3u);
  TMixed probe;
  const auto offset = [&](const void* field) {
    return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(field) -
                                reinterpret_cast<const uint8_t*>(&probe));
  };
  const int32_t name = offset(&probe.name);
  const int32_t title = offset(&probe.title);
  const auto string_bytes = static_cast<int32_t>(sizeof(std::string));
  const int32_t after_basket_index = offset(&probe._BasketIndex + 1);
  EXPECT_EQ(mixed.PlainRanges[0].Offset, after_basket_index);
  EXPECT_EQ(mixed.PlainRanges[0].Bytes, name - after_basket_index);
  EXPECT_EQ(mixed.PlainRanges[1].Offset, name + string_bytes);
  EXPECT_EQ(mixed.PlainRanges[1].Bytes, title - name - string_bytes);
  EXPECT_EQ(mixed.PlainRanges[2].Offset, title + static_cast<int32_t>(sizeof(std::u16string)));
  EXPECT_EQ(mixed.PlainRanges[2].Offset + mixed.PlainRanges[2].Bytes,
            static_cast<int32_t>(sizeof(TMixed)));
}

}  // namespace
