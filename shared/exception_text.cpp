#include "shared/exception_text.h"

#include <string_view>

#include "shared/text_codes.h"

bool IsHostFatalError(const std::type_info& type) {
  // The Itanium C++ ABI's name of the global class EDying.
  return std::string_view(type.name()) == "6EDying";
}

std::u16string ExceptionText(const std::exception& e) {
  return IsHostFatalError(typeid(e)) ? Cp1251ToWide(e.what()) : Utf8ToWide(e.what());
}
