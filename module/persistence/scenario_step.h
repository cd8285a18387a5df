// What a field handler is, and one step of a class's scenario (scenario.h).
// Apart from the other persistence records, because the basket session,
// which the dynamic arrays include, keeps the scenarios.
#pragma once

#include <cstdint>

enum TFieldOperation : int32_t { fio_Load, fio_Save, fio_Skip };

// Saves, loads or skips one field of a type; with fio_Skip the address is
// meaningless.
using TFieldHandler = void (*)(void* field, TFieldOperation operation);

struct TScenarioStep {
  // The field's handler; null for a run of plain words.
  TFieldHandler Handler;
  // The type the handler serves, for handlers that need it (enumerations,
  // object references).
  int32_t TypeIndex;
  int32_t Offset;  // bytes from the object's start
  int32_t Words;   // words of a run
};
