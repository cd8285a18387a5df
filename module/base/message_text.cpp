// The module asks the host for message texts; identifiers past the shared
// range have none.
#include "module/base/host_functions.h"
#include "shared/format.h"

std::u16string GetMessageText(TMessageID id) {
  if (id < 0 || id > MI_CORE_MIDs_END) return {};
  if (!hf::GetMessageText) return {};
  const char16_t* text = hf::GetMessageText(id);
  return text ? std::u16string(text) : std::u16string();
}
