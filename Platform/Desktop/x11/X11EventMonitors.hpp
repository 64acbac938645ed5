// X11EventMonitors: global monitors over X11, by XInput 2 raw events selected on the root for every
// master device (so that each physical event counts once): button presses and releases, wheel
// steps, moves and drags, key presses and releases, wherever they go. The events read as the stored
// ones of X11InputTables.hpp, at the pointer's place when the event is read; the moves of one turn
// of the event loop arrive as one. X11 does not say which client an event goes to, so a monitor
// also sees the input that goes to this program's own windows. Without XInput 2.2 every monitor is
// refused. Any thread; handlers run on their executors.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/EventMonitors.hpp"
#include "Platform/Desktop/x11/X11Errors.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::desktop::x11 {

class X11EventMonitors final : public EventMonitors {
 public:
  // Its own connection to `displayName` (without one, the display DISPLAY names). `env` must
  // outlive it.
  static Result<std::unique_ptr<X11EventMonitors>, X11OpenError> open(
      runtime::Env& env, std::optional<std::string> displayName = std::nullopt);
  ~X11EventMonitors() override;
  X11EventMonitors(const X11EventMonitors&) = delete;
  X11EventMonitors& operator=(const X11EventMonitors&) = delete;

  std::optional<EventMonitorRef> addGlobalMonitor(std::uint64_t eventMask, runtime::Executor executor,
                                                  GlobalEventHandler handler) override;
  void removeMonitor(EventMonitorRef monitor) override;

  struct Core;

 private:
  explicit X11EventMonitors(std::shared_ptr<Core> core) : core_(std::move(core)) {}

  std::shared_ptr<Core> core_;
};

}  // namespace zelvora::desktop::x11
