// Host functions that reach the log, the error list and the texts.
#include <string>

#include "host/base/log.h"
#include "host/messages/message_container.h"
#include "host/modules/host_functions.h"

int32_t HostErrorReported() {
  return ErrorReported() ? 1 : 0;
}

const char16_t* HostTakeErrorText() {
  static std::u16string slot;
  slot = TakeErrorText();
  return slot.c_str();
}

void HostShowInfoBox(const char* text) {
  ShowInfoBox(text ? text : "");
}

// Module texts stay wide all the way into the error list.
void HostFatalErrorText(const char16_t* text) {
  FatalErrorWide(text ? text : u"");
}

void HostAddLog(const char16_t* text) {
  AddLog(std::u16string(text ? text : u""));
}

const char16_t* HostGetMessageText(int32_t id) {
  static std::u16string slot;
  slot = GetMessageText(static_cast<TMessageID>(id));
  return slot.c_str();
}

int32_t HostIsRussianLanguage() {
  return IsRussianLanguage() ? 1 : 0;
}
