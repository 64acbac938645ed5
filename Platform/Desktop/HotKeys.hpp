// HotKeys: the desktop's system-wide hot keys. A program registers key combinations under a
// hot-key identifier of its own and installs press callbacks; a press of one of its combinations
// is offered to its callbacks, newest first, on the executor each names (the main actor), until
// one answers that it handled the press. A handled press goes no further; an unhandled one reaches
// the frontmost application as an ordinary key press.
//
// Key codes and modifier masks are the stored ones (Carbon's modifier bits: command 0x0100, shift
// 0x0200, option 0x0800, control 0x1000); a real backend maps them to its own keys, and a
// combination that another client holds (an X11 key grab, say) answers kHotKeyExists.
// Implementations accept calls from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

// The status numbers of the hot-key interface; the numbers are the ones logs show.
using HotKeyStatus = std::int32_t;
inline constexpr HotKeyStatus kHotKeyNoError = 0;
// The combination is registered already, by this program or another.
inline constexpr HotKeyStatus kHotKeyExists = -9878;
// A press callback's answer for a press that is not its own: offer it to the next one.
inline constexpr HotKeyStatus kEventNotHandled = -9874;
// The desktop cannot register this key code or these modifiers (no key of its keymap types it).
inline constexpr HotKeyStatus kHotKeyParameterError = -50;
// The desktop has no system-wide hot keys at all.
inline constexpr HotKeyStatus kHotKeyUnimplemented = -4;

namespace HotKeyModifier {
inline constexpr std::uint32_t command = 0x0100;
inline constexpr std::uint32_t shift = 0x0200;
inline constexpr std::uint32_t option = 0x0800;
inline constexpr std::uint32_t control = 0x1000;
}  // namespace HotKeyModifier

// Names one registration: the program's four-character signature and an id of its own choosing.
struct HotKeyIdentifier {
  std::uint32_t signature = 0;
  std::uint32_t id = 0;

  friend bool operator==(const HotKeyIdentifier&, const HotKeyIdentifier&) = default;
};

// One press as the press callback receives it. The identifier is absent when the press event does
// not carry a readable one.
struct HotKeyPress {
  std::optional<HotKeyIdentifier> identifier;
};

using HotKeyRef = std::uint64_t;
using PressHandlerRef = std::uint64_t;
// Answers kHotKeyNoError for a press it handled, kEventNotHandled otherwise. Runs synchronously on
// its executor while the press waits for the answer.
using HotKeyPressCallback = std::function<HotKeyStatus(const HotKeyPress&)>;

// What registering answered: the status and, on success, the reference that unregisters the key.
// A backend may answer success without a reference; callers treat that as a refusal.
struct HotKeyRegistrationAnswer {
  HotKeyStatus status = kHotKeyNoError;
  std::optional<HotKeyRef> ref;
};

class HotKeys {
 public:
  virtual ~HotKeys() = default;

  // Installs a press callback of this program, run on `executor`; nothing when the desktop refuses.
  virtual std::optional<PressHandlerRef> installPressHandler(runtime::Executor executor,
                                                            HotKeyPressCallback callback) = 0;
  virtual HotKeyStatus removePressHandler(PressHandlerRef handler) = 0;

  virtual HotKeyRegistrationAnswer registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                  HotKeyIdentifier identifier) = 0;
  virtual HotKeyStatus unregisterHotKey(HotKeyRef hotKey) = 0;

  // The next hot-key id of this program: 1 first, then 2, 3 and so on. Every registry of the
  // program takes its ids here, so that no two registrations share one. After 4,294,967,295 ids
  // the count starts again at 1 (0 is never given).
  virtual std::uint32_t takeHotKeyID() = 0;
};

// What a desktop without system-wide hot keys answers: no press callback is installed and every
// registration is refused as unimplemented (never as kHotKeyExists: nobody else holds the keys).
class AbsentHotKeys final : public HotKeys {
 public:
  std::optional<PressHandlerRef> installPressHandler(runtime::Executor, HotKeyPressCallback) override {
    return std::nullopt;
  }
  HotKeyStatus removePressHandler(PressHandlerRef) override { return kHotKeyUnimplemented; }
  HotKeyRegistrationAnswer registerHotKey(std::uint32_t, std::uint32_t, HotKeyIdentifier) override {
    return {kHotKeyUnimplemented, std::nullopt};
  }
  HotKeyStatus unregisterHotKey(HotKeyRef) override { return kHotKeyUnimplemented; }
  std::uint32_t takeHotKeyID() override {
    // 0 is never given, also after the count wraps.
    std::uint32_t id = ++nextID_;
    while (id == 0) id = ++nextID_;
    return id;
  }

 private:
  std::atomic<std::uint32_t> nextID_{0};
};

}  // namespace zelvora::desktop
