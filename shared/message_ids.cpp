#include "shared/message_ids.h"

#include <iterator>
#include <string_view>

namespace {
// In enumerator order; the module compares identifiers by value, the
// language files by the keys.
struct TMessageIdNames {
  const char* name;
  const char* key;
};
constexpr TMessageIdNames kMessageIdNames[] = {
#define ZOK_MESSAGE_ID_NAMES(id, key) {#id, key},
    ZOK_MESSAGE_IDS(ZOK_MESSAGE_ID_NAMES)
#undef ZOK_MESSAGE_ID_NAMES
};
static_assert(std::size(kMessageIdNames) == kMessageIdCount);

constexpr std::string_view kNamePrefix = "MI_";

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A key that strays from its identifier leaves the text unreachable from
// the language files, so a slip in the list fails to build.
constexpr bool KeysFollowNames() {
  for (int32_t id = 0; id < MI_CORE_MIDs_END; ++id) {
    const std::string_view name = kMessageIdNames[id].name;
    const std::string_view key = kMessageIdNames[id].key;
    if (!name.starts_with(kNamePrefix) || key.size() != name.size() - kNamePrefix.size()) {
      return false;
    }
    for (size_t i = 0; i < key.size(); ++i) {
      if (key[i] != UpperAscii(name[kNamePrefix.size() + i])) return false;
    }
  }
  return std::string_view(kMessageIdNames[MI_CORE_MIDs_END].key).empty();
}
static_assert(KeysFollowNames());

bool IsKnownId(TMessageID id) {
  return id >= 0 && id < kMessageIdCount;
}
}  // namespace

const char* MessageIdName(TMessageID id) {
  return IsKnownId(id) ? kMessageIdNames[id].name : "";
}

const char* MessageKey(TMessageID id) {
  return IsKnownId(id) ? kMessageIdNames[id].key : "";
}
