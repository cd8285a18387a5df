#include "shared/zok_object.h"

#include <new>

// A module takes its objects from its pool instead (object_pool.cpp), but
// for the sanitizers, which must see every object as a block of its own.
#if !defined(ZOK_MODULE_BUILD) || defined(ZOK_PLAIN_OBJECT_ALLOCATION)
void* TObject::operator new(std::size_t bytes) {
  return ::operator new(bytes);
}

void TObject::operator delete(void* object, std::size_t bytes) {
  (void)bytes;
  ::operator delete(object);
}
#endif
