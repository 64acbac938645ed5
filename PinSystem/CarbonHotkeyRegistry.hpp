// CarbonHotkeyRegistry: the hotkey registry over the desktop's system-wide hot keys; a hot key
// registered here fires whichever application is frontmost. The shell makes one and shares it with
// every hotkey user. Its press callback, installed with the first registration and removed when
// the registry goes, answers presses on the main actor and schedules each handler there as a job
// of its own, outside every lock, so that a handler may itself register or cancel hotkeys.
//
// register may be called from any thread; each returned Registration holds the registry, which
// therefore outlives all of its registrations. Cancelling a registration (or letting go of it)
// unregisters its hot key before cancel() returns, on the cancelling thread, so that the same
// combination can be registered again at once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "PinCore/InputPorts.hpp"
#include "Platform/Desktop/HotKeys.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

// "Zlvr": the program's own four-character code, the signature of every hot key it registers.
inline constexpr std::uint32_t kHotkeySignature = 0x5A6C7672;

// The desktop's modifier mask of a set: command 0x0100, shift 0x0200, option 0x0800, control
// 0x1000; other bits of the set are ignored.
std::uint32_t carbonModifiers(Hotkey::Modifiers modifiers);

class CarbonHotkeyRegistry final : public HotkeyRegistry, public std::enable_shared_from_this<CarbonHotkeyRegistry> {
 public:
  static std::shared_ptr<CarbonHotkeyRegistry> make(runtime::Env& env, desktop::HotKeys& hotKeys);
  ~CarbonHotkeyRegistry() override;
  CarbonHotkeyRegistry(const CarbonHotkeyRegistry&) = delete;
  CarbonHotkeyRegistry& operator=(const CarbonHotkeyRegistry&) = delete;

  Result<RegistrationRef, HotkeyError> registerHotkey(Hotkey hotkey, HotkeyHandler onPress) override;

 private:
  struct Handler {
    HotkeyHandler onPress;
    // Set once the registration exists; a press for a registration that has ended runs nothing.
    std::weak_ptr<Registration> registration;
    bool hasRegistration = false;
  };

  CarbonHotkeyRegistry(runtime::Env& env, desktop::HotKeys& hotKeys) : env_(env), hotKeys_(hotKeys) {}

  void installEventHandlerIfNeeded();
  // The press callback, on the main actor.
  desktop::HotKeyStatus handlePress(const desktop::HotKeyPress& press);
  // Schedules the handler of `id`; false when there is none (any more).
  bool fire(std::uint32_t id);
  void forget(std::uint32_t id);

  runtime::Env& env_;
  desktop::HotKeys& hotKeys_;
  std::mutex lock_;  // guards the two fields below
  std::map<std::uint32_t, Handler> handlers_;
  std::optional<desktop::PressHandlerRef> eventHandler_;
};

}  // namespace zelvora
