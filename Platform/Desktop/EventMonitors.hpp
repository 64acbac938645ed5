// EventMonitors: global monitors that watch, without changing them, the input events that go to
// other applications (never this program's own), by event-type mask (EventTaps.hpp's eventMaskBit:
// 0x2 left mouse-down; 0xE0 mouse moved, left- and right-dragged). The handler runs on the executor
// given (the main actor). Implementations accept calls from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

using EventMonitorRef = std::uint64_t;
using GlobalEventHandler = std::function<void(const InputEvent& event)>;

class EventMonitors {
 public:
  virtual ~EventMonitors() = default;

  // Nothing when the system refuses the monitor.
  virtual std::optional<EventMonitorRef> addGlobalMonitor(std::uint64_t eventMask, runtime::Executor executor,
                                                          GlobalEventHandler handler) = 0;
  // The handler is never called again, also not for events on their way.
  virtual void removeMonitor(EventMonitorRef monitor) = 0;
};

// What a desktop without global input monitors answers: every monitor is refused.
class AbsentEventMonitors final : public EventMonitors {
 public:
  std::optional<EventMonitorRef> addGlobalMonitor(std::uint64_t, runtime::Executor, GlobalEventHandler) override {
    return std::nullopt;
  }
  void removeMonitor(EventMonitorRef) override {}
};

}  // namespace zelvora::desktop
