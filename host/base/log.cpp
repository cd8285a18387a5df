/*
 * Routes every log line to the UTF-16 log file in the working directory and to the overlay
 * console. All the AddLog, AddLogContinue and VerboseLog overloads come down to Emit, which
 * appends "\n\r", writes the file unless this is a second instance, and then adds or extends a
 * console line. A failed file write is caught in WriteLogFileEntry and remembered in one
 * function-local state, so its reason is reported once and waits to go onto the console before the
 * next new entry. ForgetLogFileFailure clears that state.
 */
#include "host/base/log.h"

#include <cstdio>
#include <utility>

#include "host/base/console_lines.h"
#include "host/base/globals.h"
#include "host/base/log_file.h"
#include "host/platform/os_info.h"
#include "shared/text_codes.h"

namespace {

std::string LogFilePath() {
  return Host().working_directory + "LOG";
}

// failing stops the same notice from repeating; only a write that succeeds clears it.
struct TLogFileState {
  bool failing = false;
  // Why the log file does not get the lines, for the console; it goes in
  // before the next new entry, so that no continuation lands on it.
  std::string pending_notice;
};

TLogFileState& LogFileState() {
  static TLogFileState state;
  return state;
}

// A log that cannot be written must not end what is being logged: the
// console still shows every line, and standard error and the console say
// why the file does not, once until the file can be written again.
void WriteLogFileEntry(const std::u16string& text, LogWrite kind) {
  TLogFileState& state = LogFileState();
  try {
    WriteLogEntry(LogFilePath(), text, kind);
    state.failing = false;
  } catch (const std::exception& e) {
    // Already reported: later failures stay silent until a write succeeds again.
    if (state.failing) return;
    state.failing = true;
    const std::string notice = std::string(e.what()) + " Log lines go to the console only.";
    std::fprintf(stderr, "%s\n", notice.c_str());
    // Kept in the console's 8-bit form, with the same "\n\r" ending as every console line, so Emit
    // can add it as it stands.
    state.pending_notice = WideToCp1251(Utf8ToWide(notice) + u"\n\r");
  }
}

void Emit(const std::u16string& formatted, LogWrite kind) {
  const std::u16string text = formatted + u"\n\r";
  // A second instance writes no log file, so its lines reach the console only.
  if (!Host().second_instance) WriteLogFileEntry(text, kind);
  TConsoleLines* console = ConsoleLinesOfOverlay();
  if (!console) return;
  const std::string line = WideToCp1251(text);
  const int count = console->LineCount();
  // The last line loses its two ending characters and takes the new text: "Loading...\n\r"
  // continued with " OK" becomes "Loading... OK\n\r". With no console line yet, a continuation
  // becomes a new line.
  if (kind == LogWrite::Continuation && count > 0) {
    std::string last = console->Line(count - 1);
    last.resize(last.size() >= 2 ? last.size() - 2 : 0);
    console->SetLastLine(last + line);
    return;
  }
  std::string& notice = LogFileState().pending_notice;
  // The notice goes only before a new entry, never before a continuation, so no continuation is
  // joined onto it; exchange empties it so it is shown once.
  if (!notice.empty()) console->AddLine(std::exchange(notice, {}));
  console->AddLine(line);
}

std::u16string Widen(const std::string& text) {
  return Cp1251ToWide(text);
}

}  // namespace

void AddLog(TMessageID id) {
  Emit(GetMessageText(id), LogWrite::NewEntry);
}
void AddLog(TMessageID id, TMsgArgs args) {
  Emit(FormatMessage(id, args), LogWrite::NewEntry);
}
void AddLog(const std::u16string& text) {
  Emit(text, LogWrite::NewEntry);
}
void AddLog(const std::u16string& text, TMsgArgs args) {
  Emit(Format(text, args), LogWrite::NewEntry);
}
void AddLog(const std::string& text) {
  AddLog(Widen(text));
}
void AddLog(const std::string& text, TMsgArgs args) {
  AddLog(Widen(text), args);
}
void AddLog(const char* text) {
  // A null pointer logs an empty line.
  AddLog(std::string(text ? text : ""));
}
void AddLog(const char* text, TMsgArgs args) {
  AddLog(std::string(text ? text : ""), args);
}

void AddLogContinue(TMessageID id) {
  Emit(GetMessageText(id), LogWrite::Continuation);
}
void AddLogContinue(TMessageID id, TMsgArgs args) {
  Emit(FormatMessage(id, args), LogWrite::Continuation);
}
void AddLogContinue(const std::u16string& text) {
  Emit(text, LogWrite::Continuation);
}
void AddLogContinue(const std::string& text) {
  AddLogContinue(Widen(text));
}
void AddLogContinue(const char* text) {
  AddLogContinue(std::string(text ? text : ""));
}

// Joins the success text onto the end of the latest entry, in the file and on the console.
void AddLogSuccess() {
  AddLogContinue(MI_LOG_SUCCESS);
}

// debug_mode is checked on each call, so changing it takes effect at once.
void VerboseLog(TMessageID id) {
  if (Host().debug_mode) AddLog(id);
}
void VerboseLog(TMessageID id, TMsgArgs args) {
  if (Host().debug_mode) AddLog(id, args);
}
void VerboseLog(const std::string& text) {
  if (Host().debug_mode) AddLog(text);
}
void VerboseLog(const std::string& text, TMsgArgs args) {
  if (Host().debug_mode) AddLog(text, args);
}
void VerboseLog(const char* text) {
  if (Host().debug_mode) AddLog(text);
}
void VerboseLog(const char* text, TMsgArgs args) {
  if (Host().debug_mode) AddLog(text, args);
}
void VerboseLogSuccess() {
  if (Host().debug_mode) AddLogSuccess();
}

// Clears failing and drops any notice still waiting.
void ForgetLogFileFailure() {
  LogFileState() = TLogFileState{};
}

void LogOsVersion() {
  AddLog(MI_OS_VERSION, {platform::OsName()});
}
