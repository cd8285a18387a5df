/*
 * Turns the module's failures into reports and its detailed-log lines into host log calls. Fatal
 * errors go through Raise. When the host's fatal-error function is bound, Raise hands it the
 * outermost text; otherwise it throws an EModuleFatal carrying every text, innermost first.
 * ModuleFatalErrorInContext rebuilds that list from the exception being handled before adding its
 * own text. Literals and verbose lines follow the language and debug flags of Module().
 */
#include "module/base/module_report.h"

#include "module/base/host_functions.h"
#include "module/base/module_globals.h"
#include "shared/exception_text.h"
#include "shared/text_codes.h"

namespace {

std::string NarrowForWhat(const std::u16string& text) {
  std::string narrow;
  // what() takes only ASCII: each character from 128 up becomes '?', so a Cyrillic message keeps
  // its length but not its letters.
  for (char16_t c : text) narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
  return narrow;
}

[[noreturn]] void Raise(std::vector<std::u16string> texts) {
  if (hf::FatalErrorText != nullptr) {
    // The host records the text and raises its own exception.
    hf::FatalErrorText(texts.back().c_str());
  }
  // Reached when no host function is bound, or if it returns.
  throw EModuleFatal(std::move(texts));
}

}  // namespace

EModuleFatal::EModuleFatal(std::vector<std::u16string> texts)
    : std::runtime_error(NarrowForWhat(texts.empty() ? u"" : texts.back())),
      texts_(std::move(texts)) {
  // Texts() is never empty, so Text() always has an element to return.
  if (texts_.empty()) texts_.emplace_back();
}

std::u16string EModuleFatal::AllTexts() const {
  std::u16string all;
  for (const auto& text : texts_) all += text + u"\n";
  return all;
}

void ModuleFatalError(TMessageID id, TMsgArgs args) {
  ModuleFatalErrorText(FormatMessage(id, args));
}

void ModuleFatalErrorText(const std::u16string& text) {
  Raise({text});
}

void ModuleFatalErrorInContext(const std::u16string& text) {
  std::vector<std::u16string> texts;
  try {
    // Rethrows the exception being handled to tell its kind. An EModuleFatal keeps its whole list,
    // another std::exception adds its one text, and anything else adds nothing.
    throw;
  } catch (const EModuleFatal& inner) {
    texts = inner.Texts();
  } catch (const std::exception& inner) {
    texts.push_back(ExceptionText(inner));
  } catch (...) {
  }
  // Added last, so it becomes the outermost report: a parse failure caught while loading gives the
  // parse text first and the loading text second.
  texts.push_back(text);
  Raise(std::move(texts));
}

std::u16string ModuleLiteral(std::u16string_view russian, std::u16string_view english) {
  return std::u16string(Module().russian ? russian : english);
}

void ModuleLogText(const std::u16string& text) {
  if (hf::AddLog != nullptr) hf::AddLog(text.c_str());
}

bool ModuleDetailedLog() {
  return Module().debug_mode;
}

void ModuleVerboseLog(std::u16string_view templ, TMsgArgs args) {
  if (ModuleDetailedLog()) ModuleLogText(Format(templ, args));
}

std::u16string WideText(std::string_view text) {
  return Cp1251ToWide(text);
}
