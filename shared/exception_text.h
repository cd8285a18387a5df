// What an exception says, on either side of the module boundary. The
// host's fatal-error exception, EDying, carries the engine's 8-bit text
// (Windows-1251 Cyrillic); every other exception, the system's, the
// standard library's and the module's own, carries UTF-8 on this platform.
#pragma once

#include <exception>
#include <string>
#include <typeinfo>

// The host's EDying, whose text is in the host's error list already. By
// the type's name: the module cannot see the host's class itself.
bool IsHostFatalError(const std::type_info& type);

// The exception's message as text.
std::u16string ExceptionText(const std::exception& e);
