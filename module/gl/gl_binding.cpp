#include "module/gl/gl_binding.h"

#include "module/base/host_functions.h"
#include "module/gl/gl_slots.h"

namespace gl {

namespace {
void ClearSlots(std::span<const TGLSlot> slots) {
  for (const TGLSlot& slot : slots) *slot.variable = nullptr;
}
}  // namespace

void ClearGL() {
  ClearSlots(CoreSlots());
  ClearSlots(ExtensionSlots());
}

void BindGL() {
  for (const TGLSlot& slot : CoreSlots()) {
    // The names are literals, so their views end in a terminator.
    *slot.variable =
        hf::GetGLProcAddress != nullptr ? hf::GetGLProcAddress(slot.name.data()) : nullptr;
  }
}

}  // namespace gl
