// Scenarios: a class's fields as the steps that save or load them, kept
// in the session's ScenarioTable. Consecutive plain fields form one run,
// copied as one block; a field with a handler is a step of its own. A
// class's scenario starts at its ScenarioIndex; when loading, the checks
// of the enumerations inside its runs follow its fields; a step of no
// words and no values ends it.
#pragma once

#include <cstdint>

#include "module/persistence/scenario_step.h"
#include "module/persistence/truly_persistent.h"

// Appends the scenario of the class's registered fields and makes it the
// class's current one; only a loading scenario (fio_Load) has checks.
void BuildScenario(TPersistentClass& persistent_class, TFieldOperation operation);
void RunSaveScenario(TTrulyPersistent& object, int32_t scenario_index);
void RunLoadScenario(TTrulyPersistent& object, int32_t scenario_index);

// The words a plain field of this stored size takes.
inline int32_t WordsOfSize(int32_t size) {
  return size > 0 ? (size - 1) / 4 + 1 : 0;
}
