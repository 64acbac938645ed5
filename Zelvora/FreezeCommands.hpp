// FreezeCommands: the application delegate's freeze commands of a pin (freeze, unfreeze, refresh
// the still, copy the still) with the feedback each shows on the pin's window, and auto-freeze,
// which freezes a pin picked for it once it first shows content. At most one refresh runs per pin;
// each refresh task carries a number of its own, and its ending touches the pin's entry and window
// only while the entry still holds that task, so that a refresh cancelled by an unfreeze cannot end
// a later one. Owned by the delegate; every completion and task holds the commands weakly and reads
// the pin's spec again before acting. Main actor only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "PinUI/PinAction.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Zelvora/FreezePorts.hpp"
#include "Zelvora/PinWindowPorts.hpp"

namespace zelvora {

class FreezeCommands : public std::enable_shared_from_this<FreezeCommands> {
 public:
  // The longest a refresh waits for a fresh still.
  static constexpr runtime::Duration kRefreshTimeout = std::chrono::seconds(15);
  // How long a web pin picked for freezing shows its page live before it is frozen.
  static constexpr runtime::Duration kWebAutoFreezeDelay = std::chrono::milliseconds(200);

  using Windows = std::map<PinID, std::shared_ptr<ShellPinWindow>>;

  // Everything given outlives the commands: the delegate's pin windows and its set of pins waiting
  // to be frozen on their first content.
  static std::shared_ptr<FreezeCommands> make(runtime::Env& env, FreezePorts& ports, const Windows& windows,
                                              std::set<PinID>& pendingAutoFreeze);
  FreezeCommands(const FreezeCommands&) = delete;
  FreezeCommands& operator=(const FreezeCommands&) = delete;

  // The four freeze actions of a pin; any other action does nothing.
  void perform(const PinID& pin, const PinAction& action);
  void freezePin(const PinID& pin);
  void unfreezePin(const PinID& pin);
  void refreshFrozenPin(const PinID& pin);
  void copyFrozenImageToPasteboard(const PinID& pin);
  // The window of a pin that no longer exists closed: its refresh and its wait end.
  void forget(const PinID& pin);

  // Every frame of a pin, once shown: a pin waiting to be frozen is frozen with its first one.
  void handleFrameForAutoFreeze(const PinID& pin, const CapturedFrame& frame);
  // Every state a web pin's window reports: a waiting pin is frozen shortly after it first is live.
  void handleWebStateForAutoFreeze(const PinID& pin, PinState state);

  bool isRefreshing(const PinID& pin) const { return refreshTasks_.contains(pin); }

 private:
  struct Passkey {};

 public:
  FreezeCommands(Passkey, runtime::Env& env, FreezePorts& ports, const Windows& windows,
                 std::set<PinID>& pendingAutoFreeze)
      : env_(env), ports_(ports), windows_(windows), pendingAutoFreeze_(pendingAutoFreeze) {}

 private:
  struct RefreshTask {
    std::uint64_t number = 0;
    runtime::ScopedTask task;
  };

  static runtime::Async<void> refresh(std::weak_ptr<FreezeCommands> weak, PinID pin, PinSpec spec,
                                      std::uint64_t number);
  static runtime::Async<void> autoFreezeWebPin(std::weak_ptr<FreezeCommands> weak, PinID pin);
  void commitFreeze(const PinID& pin, const ImageRef& image, Size contentSize);
  void applyRefreshedSnapshot(const PinID& pin, const ImageRef& image, Size contentSize);
  // The refresh numbered `number` ended: its entry goes and the window's refreshing look ends, but
  // only while the pin's entry is still that refresh's.
  void finishRefresh(const PinID& pin, std::uint64_t number);
  void showMessage(const PinID& pin, std::string_view key, std::optional<StatusIndicator> indicator);
  ShellPinWindow* window(const PinID& pin) const;
  Date now() const;

  runtime::Env& env_;
  FreezePorts& ports_;
  const Windows& windows_;
  std::set<PinID>& pendingAutoFreeze_;
  std::map<PinID, RefreshTask> refreshTasks_;
  std::uint64_t lastRefreshNumber_ = 0;
};

}  // namespace zelvora
