/*
 * Reads hotkeys from the "main" section of the configuration into one table kept in a
 * function-local static, and turns each key press into the action it stands for. A hotkey is a
 * list of key codes: every code but the last must be held down, and the last must be the key just
 * pressed. ReadHotkeys builds a complete new table and replaces the stored one only after every
 * key has been read. HandleHotkeys asks FindHotkeyAction for the first matching entry in a fixed
 * order and then carries that action out.
 */
#include "host/app/hotkeys.h"

#include <charconv>
#include <string_view>
#include <utility>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/base/quit_request.h"
#include "host/base/text_utils.h"
#include "host/config/config_manager.h"
#include "host/console/console_control.h"
#include "host/display/cl_window.h"
#include "host/modules/cl_module.h"
#include "shared/zok_protocol.h"

namespace {

constexpr const char* kSection = "main";
// The key-down table's range: a code outside it could never be held.
constexpr int32_t kLowestKeyCode = -5;
constexpr int32_t kHighestKeyCode = 255;

THotkeyTable& Table() {
  static THotkeyTable table;
  return table;
}

// A decimal key code with optional blanks around it.
bool ParseKeyCode(std::string_view item, int32_t& code) {
  // The item is trimmed of spaces and tabs, and all of what remains must parse: " 17 " gives 17,
  // while "17x" fails because from_chars stops before the end, and "300" fails the range check.
  const size_t begin = item.find_first_not_of(" \t");
  if (begin == item.npos) return false;
  // find_last_not_of cannot miss here, because the check above found at least one non-blank
  // character.
  item = item.substr(begin, item.find_last_not_of(" \t") - begin + 1);
  const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), code);
  return error == std::errc() && end == item.data() + item.size() && code >= kLowestKeyCode &&
         code <= kHighestKeyCode;
}

}  // namespace

std::string ModuleHotkeyName(int32_t n) {
  return "Module_" + std::to_string(n) + "_Hotkey";
}

THotkey ReadHotkey(const std::string& key_name) {
  const std::string value = g_config->ReadString(kSection, key_name);
  THotkey codes;
  // Items are taken by position from 1 until ExtractWord returns an empty one, so "17,65" gives
  // {17, 65}, and an empty value gives an empty hotkey that never matches.
  for (int n = 1;; ++n) {
    const std::string item = ExtractWord(value, n, ",");
    if (item.empty()) break;
    int32_t code = 0;
    if (!ParseKeyCode(item, code)) {
      // A single bad item rejects the whole record; the section, key and full value go into the
      // error.
      FatalError(MI_INVALID_HOST_HOTKEY_RECORD, {kSection, key_name, value});
    }
    codes.push_back(code);
  }
  return codes;
}

void ReadHotkeys() {
  THotkeyTable table;
  table.abort = ReadHotkey("Abort_Hotkey");
  table.console_toggle = ReadHotkey("Console_Toggle_Hotkey");
  table.console_scroll_up = ReadHotkey("Console_Scroll_Up_Hotkey");
  table.console_scroll_down = ReadHotkey("Console_Scroll_Down_Hotkey");
  for (int32_t n = 1; n <= kModuleHotkeyCount; ++n) {
    table.modules[n - 1] = ReadHotkey(ModuleHotkeyName(n));
  }
  // The stored table is replaced in one move, and only after every key has been read.
  Table() = std::move(table);
}

const THotkeyTable& Hotkeys() {
  return Table();
}

// Replaces the table directly, without reading the configuration.
void SetHotkeysForTests(const THotkeyTable& table) {
  Table() = table;
}

bool HotkeyMatches(const TCLWindow& window, int32_t key, const THotkey& codes) {
  if (codes.empty()) return false;
  // For {17, 65}, code 17 must be held and the pressed key must be 65; a hotkey with a single code
  // only compares that code with the key.
  for (size_t i = 0; i + 1 < codes.size(); ++i) {
    if (!window.IsKeyDown(codes[i])) return false;
  }
  return codes.back() == key;
}

THotkeyAction FindHotkeyAction(const THotkeyTable& table, const TCLWindow& window, int32_t key,
                               bool console_open) {
  using Kind = THotkeyAction::Kind;
  const auto matches = [&](const THotkey& codes) { return HotkeyMatches(window, key, codes); };
  // The first match wins, in this order: abort, modules 1 to kModuleHotkeyCount, console toggle,
  // then scrolling. A combination bound twice therefore performs only the earlier action.
  if (matches(table.abort)) return {Kind::Abort};
  for (int32_t n = 1; n <= kModuleHotkeyCount; ++n) {
    if (matches(table.modules[n - 1])) return {Kind::SwitchModule, n};
  }
  if (matches(table.console_toggle)) return {Kind::ToggleConsole};
  // The scroll hotkeys are tried only while the console is open; otherwise those keys fall through
  // to the module.
  if (console_open) {
    if (matches(table.console_scroll_up)) return {Kind::ScrollConsoleUp};
    if (matches(table.console_scroll_down)) return {Kind::ScrollConsoleDown};
  }
  return {Kind::PassToModule};
}

void HandleHotkeys(const TCLWindow& window, int32_t key, TConsoleControl* console) {
  // A null console counts as closed, so the scroll actions handled below are never chosen without
  // a console.
  const THotkeyAction action =
      FindHotkeyAction(Table(), window, key, console != nullptr && console->IsOpen());
  switch (action.kind) {
    case THotkeyAction::Kind::Abort:
      RequestQuit();
      VerboseLog("Hot keys pressed - exit requested.");
      return;
    case THotkeyAction::Kind::SwitchModule:
      // Without a loaded module the switch request is dropped.
      if (g_module) g_module->Switch(action.module);
      return;
    case THotkeyAction::Kind::ToggleConsole:
      if (console) console->SetOpen(!console->IsOpen());
      return;
    case THotkeyAction::Kind::ScrollConsoleUp:  // only found with an open console
      console->ScrollBy(1);
      return;
    case THotkeyAction::Kind::ScrollConsoleDown:
      console->ScrollBy(-1);
      return;
    case THotkeyAction::Kind::PassToModule:
      // Any key that matches no hotkey reaches the module as an Re_OnPress event.
      if (g_module) g_module->Dispatch(Re_OnPress, key, 0, 0);
      return;
  }
}
