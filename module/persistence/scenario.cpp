#include "module/persistence/scenario.h"

#include <cstring>
#include <vector>

#include "module/persistence/basket_reader.h"
#include "module/persistence/basket_session.h"
#include "module/persistence/type_registry.h"
#include "shared/dyna/dyna_basket.h"

void BuildScenario(TPersistentClass& persistent_class, TFieldOperation operation) {
  std::vector<TScenarioStep>& table = BasketSession().ScenarioTable;
  const auto start = static_cast<int32_t>(table.size());
  int32_t run = -1;  // the index of the open run's step, or -1
  std::vector<TScenarioStep> checks;
  const TFieldsList& fields = *persistent_class.FieldsList;
  for (int32_t i = 0; i < fields.Length; ++i) {
    const TFieldInfo& field = fields[i];
    const TTypeRecord& type = TypeRecord(field.TypeIndex);
    if (field.Skip != 0) {
      run = -1;
      continue;
    }
    if (type.Handler != nullptr && type.Kind != fk_enum) {
      run = -1;
      table.push_back({type.Handler, field.TypeIndex, field.Offset, 0, 0});
      continue;
    }
    if (run >= 0 && field.Offset == table[run].Offset + 4 * table[run].Words) {
      table[run].Words += WordsOfSize(type.Size);
    } else {
      run = static_cast<int32_t>(table.size());
      table.push_back({nullptr, -1, field.Offset, WordsOfSize(type.Size), 0});
    }
    const TEnumStorage storage =
        operation == fio_Load ? EnumStorageOf(field.TypeIndex) : TEnumStorage{};
    if (storage.Count == 0) continue;
    // A class is read with its scenario only while its enumerations are
    // unchanged, so the stored values are the registered ones.
    const int32_t values = TypeRecord(storage.EnumType).TypeInfo->MaxValue + 1;
    for (int32_t k = 0; k < storage.Count; ++k) {
      checks.push_back({nullptr, storage.EnumType, field.Offset + 4 * k, 0, values});
    }
  }
  // The runs stay whole; their ordinals are checked once all are read.
  table.insert(table.end(), checks.begin(), checks.end());
  table.push_back({nullptr, -1, 0, 0, 0});
  persistent_class.ScenarioIndex = start;
}

namespace {

// Plain fields go as blocks of words, the rest through their handlers; the
// same walk serves both directions. Saving scenarios have no checks, so a
// save ends at the first step that is neither a handler nor a run.
template <TFieldOperation operation>
void RunScenario(TTrulyPersistent& object, int32_t scenario_index) {
  TBasketSession& session = BasketSession();
  TWordStream& basket = DynaBasket();
  auto* base = reinterpret_cast<uint8_t*>(&object);
  // Handlers never add scenarios, so the table does not move under step.
  for (const TScenarioStep* step = session.ScenarioTable.data() + scenario_index;; ++step) {
    if (step->Handler != nullptr) {
      session.CurrentType = step->TypeIndex;
      step->Handler(base + step->Offset, operation);
    } else if (step->Words > 0) {
      if constexpr (operation == fio_Save) {
        basket.WriteWords(base + step->Offset, step->Words);
      } else {
        basket.ReadWords(base + step->Offset, step->Words);
      }
    } else if (operation == fio_Save || step->Values == 0) {
      return;
    } else {
      uint32_t ordinal;
      std::memcpy(&ordinal, base + step->Offset, sizeof ordinal);
      if (ordinal >= static_cast<uint32_t>(step->Values)) EnumOrdinalBeyondStoredValues();
    }
  }
}

}  // namespace

void RunSaveScenario(TTrulyPersistent& object, int32_t scenario_index) {
  RunScenario<fio_Save>(object, scenario_index);
}

void RunLoadScenario(TTrulyPersistent& object, int32_t scenario_index) {
  RunScenario<fio_Load>(object, scenario_index);
}
