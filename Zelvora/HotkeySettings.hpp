// HotkeySettings: the application's two global hotkeys, one per action (start picking, show or
// hide all pins): each is stored in the user defaults under "hotkey.<action>" as the compact JSON
// of its saved form (data; "{}" when the user cleared it), registered with the application's one
// hotkey registry, and checked before it replaces the old one. A press runs the action's handler.
// A hotkey that cannot be registered at launch stays stored (the settings still show it), is
// logged, and is tried again the next time the user sets it.
//
// Made once by the shell and held by shared pointer (a registration's press reaches the settings
// weakly). Main actor only; presses arrive there.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "PinCore/Hotkey.hpp"
#include "PinCore/HotkeyError.hpp"
#include "PinCore/InputPorts.hpp"
#include "Platform/Base/Result.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Zelvora/DebugLog.hpp"

namespace zelvora {

class HotkeySettings : public std::enable_shared_from_this<HotkeySettings> {
 public:
  // "hotkey." followed by the action's raw value.
  static std::string defaultsKey(HotkeyAction action);

  // The debug log outlives the settings; it receives the launch's registration failures.
  static std::shared_ptr<HotkeySettings> make(std::shared_ptr<HotkeyRegistry> registry,
                                              foundation::UserDefaults defaults, const DebugLog& debugLog);

  // The stored hotkey: the action's default when nothing readable is stored (a value that is not
  // data counts as never set), none when the user cleared it.
  std::optional<Hotkey> hotkey(HotkeyAction action) const;

  // Keeps the handlers and registers every action's stored hotkey, in action order. A refusal
  // leaves that action unregistered (and logs it); it does not stop the others.
  void registerAll(std::map<HotkeyAction, std::function<void()>> handlers);

  // Clears the action's hotkey (none), or checks, registers and stores a new one. A refusal leaves
  // the stored hotkey and its live registration as they were.
  Result<void, HotkeyError> set(std::optional<Hotkey> hotkey, HotkeyAction action);

  // Whether the action's hotkey is registered now (for the settings' and the tests' eyes).
  bool isRegistered(HotkeyAction action) const { return registrations_.contains(action); }

 private:
  HotkeySettings(std::shared_ptr<HotkeyRegistry> registry, foundation::UserDefaults defaults, const DebugLog& debugLog)
      : registry_(std::move(registry)), defaults_(std::move(defaults)), debugLog_(debugLog) {}

  Result<RegistrationRef, HotkeyError> registerHotkey(const Hotkey& hotkey, HotkeyAction action);
  void save(std::optional<Hotkey> hotkey, HotkeyAction action);

  std::shared_ptr<HotkeyRegistry> registry_;
  foundation::UserDefaults defaults_;
  const DebugLog& debugLog_;
  std::map<HotkeyAction, std::function<void()>> handlers_;
  std::map<HotkeyAction, RegistrationRef> registrations_;
};

}  // namespace zelvora
