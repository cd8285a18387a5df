/*
 * Tears engine objects down from last to first, keeping on past any failure so that every object
 * is still destroyed.
 */
#include "host/base/engine_stack.h"

#include "host/base/log.h"

TEngineStack::~TEngineStack() {
  DestroyAll();
}

bool TEngineStack::DestroyAll() {
  bool all_destroyed = true;
  while (objects_.Length > 0) {
    const int32_t n = Length();
    std::string name = "<Unknown>";
    auto* object = static_cast<TEngineObject*>(objects_.Last());
    try {
      name = object->ClassName();
      AddLog(MI_LOG_DESTROYING_ENGINE_OBJECT, {n, name});
      object->Destroy();
    } catch (...) {
      all_destroyed = false;
      RecordFailure([&] { FatalError(MI_ERROR_ENGINE_OBJECT_CRASHED_AT_DESTROYING, {name}); });
    }
    // A throwing Destroy is only recorded; the object is still deleted and popped, so the loop
    // always ends.
    delete object;
    objects_.Decrement();
  }
  return all_destroyed;
}
