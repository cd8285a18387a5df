#include "shared/zok_protocol.h"

const char* CbMessageName(int32_t code) {
  // A code listed twice fails to build here.
  switch (code) {
#define ZOK_CB_MESSAGE_NAME_CASE(name, value) \
  case value:                                 \
    return #name;
    ZOK_CB_MESSAGES(ZOK_CB_MESSAGE_NAME_CASE)
#undef ZOK_CB_MESSAGE_NAME_CASE
  }
  return "?";
}

int32_t BytesPerPixel(TImageMode mode) {
  switch (mode) {
    case Im_RGB:
      return 3;
    case Im_RGBA:
      return 4;
    case Im_Gray:
      return 1;
  }
  return 0;
}

const char* BoolText(int32_t value) {
  return value != 0 ? "true" : "false";
}

uint32_t AlignFieldEnd(uint32_t offset, uint32_t size, uint32_t alignment) {
  // 4 for anything aligned to 4 or less; wider types use their own
  // alignment (8, and 16 for long double on x86-64).
  const uint32_t granule = alignment > 4u ? alignment : 4u;
  return ((offset + size - 1u) / granule + 1u) * granule;
}
