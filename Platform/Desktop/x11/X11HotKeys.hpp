// X11HotKeys: the desktop's system-wide hot keys over X11: each combination is a key grab on the
// root window, in every form the lock modifiers give (none, CapsLock, NumLock, both), so that it
// fires whatever locks are on. The keyboard waits while a press is offered to the press callbacks
// (newest first, each on its executor): a handled press goes no further, an unhandled one is
// replayed to the window that has the focus. A held key's repeats are taken without being offered.
//
// Stored key codes and modifier bits map to keysyms and X modifier masks through
// X11InputTables.hpp (command is Super, option is Alt); a key code that the keymap cannot type
// answers kHotKeyParameterError, a combination another client holds kHotKeyExists. Any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/HotKeys.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::x11 {

class X11HotKeys final : public HotKeys {
 public:
  // Its own connection to `displayName` (without one, the display DISPLAY names). `env` must
  // outlive it.
  static Result<std::unique_ptr<X11HotKeys>, X11OpenError> open(runtime::Env& env,
                                                                std::optional<std::string> displayName = std::nullopt);
  // Gives up every grab (the connection closes); a press still waiting for its callbacks is released.
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  std::optional<PressHandlerRef> installPressHandler(runtime::Executor executor, HotKeyPressCallback callback) override;
  HotKeyStatus removePressHandler(PressHandlerRef handler) override;
  HotKeyRegistrationAnswer registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                          HotKeyIdentifier identifier) override;
  HotKeyStatus unregisterHotKey(HotKeyRef hotKey) override;
  std::uint32_t takeHotKeyID() override;

  struct Core;

 private:
  explicit X11HotKeys(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  std::shared_ptr<Core> core_;
};

}  // namespace zelvora::desktop::x11
