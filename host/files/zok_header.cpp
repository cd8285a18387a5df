/*
 * Refuses a header variant other than plain or signed, naming the file and the variant read.
 */
#include "host/files/zok_header.h"

#include "host/base/log.h"
#include "shared/text_codes.h"

namespace zok_header {

bool IsSigned(const std::string& name, char variant) {
  if (variant != kZokPlain && variant != kZokSigned) {
    FatalError(MI_ZOKFILE_UNSUPPORTED, {Utf8ToWide(name), std::string("ZOK") + variant});
  }
  return variant == kZokSigned;
}

}  // namespace zok_header
