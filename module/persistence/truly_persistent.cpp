#include "module/persistence/truly_persistent.h"

#include <cstring>
#include <new>

#include "module/persistence/basket_reader.h"
#include "module/persistence/class_registration.h"
#include "module/persistence/scenario.h"
#include "module/persistence/type_registry.h"

void TPersistentClass::SetFields(TFieldsList* fields) {
  FieldsList = fields;
  PlainRanges.clear();
  // Registered fields tile the object after _BasketIndex, so these ranges
  // and the emptied fields cover the rest of it, alignment holes included.
  int32_t start =
      BasketIndexOffset() + static_cast<int32_t>(sizeof(TTrulyPersistent::_BasketIndex));
  for (int32_t i = 0; i < fields->Length; ++i) {
    const TFieldInfo& field = (*fields)[i];
    const TTypeDescription& type = *TypeRecord(field.TypeIndex).TypeInfo;
    if (type.Reset == nullptr) continue;
    if (field.Offset > start) PlainRanges.push_back({start, field.Offset - start});
    start = field.Offset + type.MemSize;
  }
  if (Size > start) PlainRanges.push_back({start, Size - start});
}

void TPersistentClass::ResetCells() {
  ClassIndex = -1;
  ScenarioIndex = -1;
  FieldsList = nullptr;
  LocalFieldsList = nullptr;
  LocalClassIndex = -1;
  PlainRanges.clear();
}

TPersistentClass& TTrulyPersistent::StaticClass() {
  static TPersistentClass persistent_class =
      PersistentClassOf<TTrulyPersistent>("TTrulyPersistent", nullptr);
  return persistent_class;
}

void TTrulyPersistent::Save() {
  BeforeSaving();
  RunSaveScenario(*this, PersistentClass().ScenarioIndex);
}

void TTrulyPersistent::Load() {
  const TPersistentClass& own = PersistentClass();
  if (own.ScenarioIndex >= 0) {
    RunLoadScenario(*this, own.ScenarioIndex);
  } else {
    LoadFieldByField(*this);
  }
}

void TTrulyPersistent::RegisterField(const char* name, const void* field, size_t size,
                                     std::string_view type_name, bool skip) {
  RegisterFieldOf(*this, name, field, size, type_name, skip);
}

int32_t BasketIndexOffset() {
  const TTrulyPersistent probe;
  return static_cast<int32_t>(reinterpret_cast<const char*>(&probe._BasketIndex) -
                              reinterpret_cast<const char*>(&probe));
}

namespace {

// Fields take whole 4-byte steps, and the ranges between strings are
// mostly a few fields, which a call to memset would cost more than
// zeroing them.
void ZeroFields(uint8_t* start, int32_t bytes) {
  if (bytes > 32) {
    std::memset(start, 0, static_cast<size_t>(bytes));
    return;
  }
  constexpr uint64_t kZero = 0;
  int32_t i = 0;
  for (; i + 8 <= bytes; i += 8) std::memcpy(start + i, &kZero, 8);
  if (i < bytes) std::memcpy(start + i, &kZero, 4);
}

}  // namespace

TTrulyPersistent* CreateBlankObject(const TPersistentClass& persistent_class) {
  const auto size = static_cast<size_t>(persistent_class.Size);
  void* memory = TObject::operator new(size);
  // A class not registered yet has only this zeroing; the compiler may
  // treat stores before construction as dead, so registered classes zero
  // their plain fields once the constructor has run.
  if (persistent_class.FieldsList == nullptr) std::memset(memory, 0, size);
  TTrulyPersistent* object = nullptr;
  try {
    object = persistent_class.ConstructBlank(memory);
  } catch (...) {
    TObject::operator delete(memory, size);
    throw;
  }
  auto* base = reinterpret_cast<uint8_t*>(object);
  for (const TByteRange& range : persistent_class.PlainRanges) {
    ZeroFields(base + range.Offset, range.Bytes);
  }
  return object;
}

void ResetFields(TTrulyPersistent& object, const TFieldsList& fields) {
  auto* base = reinterpret_cast<uint8_t*>(&object);
  for (int32_t i = 0; i < fields.Length; ++i) {
    const TFieldInfo& field = fields[i];
    const TTypeDescription& type = *TypeRecord(field.TypeIndex).TypeInfo;
    if (type.Reset != nullptr) {
      type.Reset(base + field.Offset);
    } else {
      std::memset(base + field.Offset, 0, static_cast<size_t>(type.MemSize));
    }
  }
}
