// What a field handler is, and one step of a class's scenario (scenario.h).
// Apart from the other persistence records, because the basket session,
// which the dynamic arrays include, keeps the scenarios.
#pragma once

#include <cstdint>

enum TFieldOperation : int32_t { fio_Load, fio_Save, fio_Skip };

// Saves, loads or skips one field of a type; with fio_Skip the address is
// meaningless.
using TFieldHandler = void (*)(void* field, TFieldOperation operation);

// A step is a handler step, a run of plain words, a check or the end. A
// check follows the runs: the ordinal at Offset, read with its run, must
// be below Values, so a damaged block cannot leave an enumeration out of
// its range.
struct TScenarioStep {
  // The field's handler; null for a run, a check and the end.
  TFieldHandler Handler;
  // The type the handler serves, for handlers that need it (enumerations,
  // object references); the enumeration of a check.
  int32_t TypeIndex;
  int32_t Offset;  // bytes from the object's start
  int32_t Words;   // words of a run; 0 for the other steps
  int32_t Values;  // a check's value count; 0 for the other steps
};
