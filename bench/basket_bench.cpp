// The basket against boost.serialization's binary archive on the same
// graph: 100,000 small objects, each with a string, an integer array and a
// reference to an earlier object, held by one root. Write, read with
// unchanged classes, and read with one class changed (field by field).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "module/persistence/basket_reader.h"
#include "module/persistence/basket_writer.h"
#include "module/persistence/class_registration.h"
#include "module/persistence/type_registry.h"
#include "support/memory_basket_io.h"

namespace {

constexpr int32_t kItems = 100000;

#define ZOK_BENCH_ITEM(ns, extra_member, extra_registration)   \
  namespace ns {                                               \
  class TItem : public TTrulyPersistent {                      \
    ZOK_PERSISTENT_CLASS(TItem, TTrulyPersistent)              \
   public:                                                     \
    TItem() = default;                                         \
    ~TItem() override { delete values; }                       \
    void RegisterFields() override {                           \
      RegField("f_id", id, zt::LongInt);                       \
      RegField("f_weight", weight, zt::Single);                \
      RegField("f_name", name, zt::AnsiString);                \
      RegField("f_values", values, zt::TAOI);                  \
      RegField("f_ref", ref);                                  \
      extra_registration;                                      \
    }                                                          \
    int32_t id;                                                \
    float weight;                                              \
    std::string name;                                          \
    TAOI* values;                                              \
    TItem* ref;                                                \
    extra_member;                                              \
  };                                                           \
  class TRoot : public TTrulyPersistent {                      \
    ZOK_PERSISTENT_CLASS(TRoot, TTrulyPersistent)              \
   public:                                                     \
    TRoot() = default;                                         \
    ~TRoot() override { delete items; }                        \
    void RegisterFields() override {                           \
      RegClass<TItem>();                                       \
      RegField("f_items", items, zt::TArrayOfTrulyPersistent); \
    }                                                          \
    TArrayOfTrulyPersistent* items;                            \
  };                                                           \
  }

enum TShade : int32_t { sh_Light, sh_Mid, sh_Dark };
const TTypeDescription kShades = EnumDescription("TShade", {"sh_Light", "sh_Mid", "sh_Dark"});

ZOK_BENCH_ITEM(same, , )
ZOK_BENCH_ITEM(changed, int32_t added, RegField("f_added", added, zt::LongInt))
// Enumerations inside the block are checked after it is read.
ZOK_BENCH_ITEM(shaded, TShade shade, RegType(kShades); RegField("f_shade", shade, kShades))

// The same graph for boost.
struct TBoostItem {
  int32_t id = 0;
  float weight = 0;
  std::string name;
  std::vector<int32_t> values;
  TBoostItem* ref = nullptr;
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& id& weight& name& values& ref;
  }
};
struct TBoostRoot {
  std::vector<TBoostItem*> items;
  ~TBoostRoot() {
    for (TBoostItem* item : items) delete item;
  }
  template <class Archive>
  void serialize(Archive& archive, unsigned) {
    archive& items;
  }
};

std::string ItemName(int32_t i) {
  return "item number " + std::to_string(i);
}

template <class TRoot, class TItem>
std::unique_ptr<TRoot> MakeBasketGraph(void (*fill)(TItem&, int32_t) = nullptr) {
  auto root = std::make_unique<TRoot>();
  root->items = new TArrayOfTrulyPersistent;
  root->items->Owns = true;
  root->items->Resize(kItems);
  for (int32_t i = 0; i < kItems; ++i) {
    auto* item = new TItem();
    item->id = i;
    item->weight = i * 0.5f;
    item->name = ItemName(i);
    item->values = new TAOI;
    item->values->Resize(3);
    for (int32_t j = 0; j < 3; ++j) (*item->values)[j] = i + j;
    item->ref = i > 0 ? static_cast<TItem*>(root->items->GetItem(i / 2)) : nullptr;
    if (fill != nullptr) fill(*item, i);
    root->items->SetItem(i, item);
  }
  return root;
}

std::unique_ptr<same::TRoot> MakeBasketGraph() {
  return MakeBasketGraph<same::TRoot, same::TItem>();
}

std::unique_ptr<TBoostRoot> MakeBoostGraph() {
  auto root = std::make_unique<TBoostRoot>();
  root->items.reserve(kItems);
  for (int32_t i = 0; i < kItems; ++i) {
    auto* item = new TBoostItem();
    item->id = i;
    item->weight = i * 0.5f;
    item->name = ItemName(i);
    item->values = {i, i + 1, i + 2};
    item->ref = i > 0 ? root->items[i / 2] : nullptr;
    root->items.push_back(item);
  }
  return root;
}

void SaveBasket(TMemoryBasketIo& io, TTrulyPersistent& root) {
  TWordStream stream(io);
  BeginSave(stream, "bench.zok", 0, "TRoot");
  WriteObjectReference(&root);
  EndSave();
}

void LoadBasket(TMemoryBasketIo& io) {
  TWordStream stream(io);
  BeginLoad(stream, "bench.zok", "TRoot");
  ReadRootObject();
  for (TTrulyPersistent* object : EndLoad()) delete object;
}

// Registers the unchanged classes and saves their graph into io.
void SaveBasketGraph(TMemoryBasketIo& io) {
  InitTypeRegistry();
  RegClass<same::TRoot>();
  auto root = MakeBasketGraph();
  SaveBasket(io, *root);
}

void BM_BasketWrite(benchmark::State& state) {
  InitTypeRegistry();
  RegClass<same::TRoot>();
  auto root = MakeBasketGraph();
  TMemoryBasketIo io;
  for (auto _ : state) SaveBasket(io, *root);
  state.counters["bytes"] = static_cast<double>(io.data.size());
}

void BM_BoostWrite(benchmark::State& state) {
  auto root = MakeBoostGraph();
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    boost::archive::binary_oarchive archive(out);
    archive << *root;
    bytes = out.str().size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Loaded containers are not owned by their arrays, so the items are freed
// one by one from the list the reader returns.
void BM_BasketRead(benchmark::State& state) {
  TMemoryBasketIo io;
  SaveBasketGraph(io);
  for (auto _ : state) LoadBasket(io);
}

// The unchanged read of the same graph with an enumeration in every item.
void BM_BasketReadEnumeration(benchmark::State& state) {
  TMemoryBasketIo io;
  InitTypeRegistry();
  RegClass<shaded::TRoot>();
  {
    auto root = MakeBasketGraph<shaded::TRoot, shaded::TItem>(
        [](shaded::TItem& item, int32_t i) { item.shade = static_cast<TShade>(i % 3); });
    SaveBasket(io, *root);
  }
  for (auto _ : state) LoadBasket(io);
}

void BM_BasketReadChangedClass(benchmark::State& state) {
  TMemoryBasketIo io;
  SaveBasketGraph(io);
  InitTypeRegistry();
  RegClass<changed::TRoot>();
  for (auto _ : state) LoadBasket(io);
}

void BM_BoostRead(benchmark::State& state) {
  std::string data;
  {
    auto root = MakeBoostGraph();
    std::ostringstream out;
    boost::archive::binary_oarchive archive(out);
    archive << *root;
    data = out.str();
  }
  for (auto _ : state) {
    std::istringstream in(data);
    boost::archive::binary_iarchive archive(in);
    TBoostRoot root;
    archive >> root;
  }
}

// The basket's objects read by code written for exactly this graph: the
// same words into the same objects, with nothing looked up, matched or
// checked. No reader of this object model does less work; the basket read
// is measured against it.
void BM_HandWrittenRead(benchmark::State& state) {
  TMemoryBasketIo io;
  SaveBasketGraph(io);
  int64_t first_object_word = 0;  // the objects follow the tables
  {
    TWordStream stream(io);
    BeginLoad(stream, "bench.zok", "TRoot");
    first_object_word = static_cast<int64_t>(io.data.size() / 4) - stream.WordsLeft();
    AbandonLoad();
  }
  std::vector<uint32_t> words(io.data.size() / 4);
  std::memcpy(words.data(), io.data.data(), words.size() * 4);
  std::vector<TTrulyPersistent*> read;
  read.reserve(kItems + 1);
  for (auto _ : state) {
    const uint32_t* word = words.data() + first_object_word + 2;  // 0 and the root's class
    auto* root = new same::TRoot(TBlank{});
    read.assign(1, root);
    root->items = new TArrayOfTrulyPersistent;
    // Clamped only so that the compiler sees no negative length.
    const int32_t count = std::clamp(static_cast<int32_t>(*word++), 0, kItems);
    root->items->Resize(count);
    for (int32_t i = 0; i < count; ++i) {
      word += 2;  // 0 and the item's class
      auto* item = new same::TItem(TBlank{});
      read.push_back(item);
      std::memcpy(&item->id, word, 8);
      const uint32_t length = word[2];
      item->name = std::string(reinterpret_cast<const char*>(word + 3), length);
      word += 3 + (length + 3) / 4;
      item->values = new TAOI;
      const int32_t values = std::clamp(static_cast<int32_t>(*word++), 0, kItems);
      item->values->Resize(values);
      std::memcpy(item->values->DataPointer(), word, static_cast<size_t>(values) * 4);
      word += values;
      const auto reference = static_cast<int32_t>(*word++);
      item->ref = reference > 0 ? static_cast<same::TItem*>(read[reference - 1]) : nullptr;
      root->items->SetItem(i, item);
    }
    for (TTrulyPersistent* object : read) delete object;
  }
}

// The floor any reader of this graph stands on with the system allocator:
// only allocating and freeing the three blocks of every item that boost's
// read allocates too (the item, its name, longer than a short string holds,
// and the storage of its values), each touched once, and nothing read. The
// basket's read takes three blocks too, but only the name's from the system
// allocator: the item and its container object (which holds the three
// values inside) come from the module's object pool.
void BM_AllocationFloor(benchmark::State& state) {
  const size_t sizes[] = {sizeof(TBoostItem), ItemName(kItems - 1).size() + 1, 3 * sizeof(int32_t)};
  std::vector<void*> memory(kItems * std::size(sizes));
  for (auto _ : state) {
    for (size_t i = 0; i < memory.size(); ++i) {
      memory[i] = std::malloc(sizes[i % std::size(sizes)]);
      *static_cast<volatile char*>(memory[i]) = 1;
    }
    for (void* block : memory) std::free(block);
  }
}

BENCHMARK(BM_BasketWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasketRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasketReadEnumeration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasketReadChangedClass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocationFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
