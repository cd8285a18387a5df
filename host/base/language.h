// Built-in texts in the language in use. The texts (host/messages) know the
// language and provide these; below them, code names its literals in both
// languages and lets the choice happen here.
#pragma once

#include <string>
#include <string_view>

// The language of the loaded texts is Russian; false while none are loaded.
bool IsRussianLanguage();
// One built-in literal in the language in use, for texts that are no
// message identifiers. Wide, so that the Russian form reaches the log and
// the error list as Cyrillic whatever it is joined with.
std::u16string ChooseLiteral(std::u16string_view russian, std::u16string_view english);
