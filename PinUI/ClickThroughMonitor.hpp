// ClickThroughMonitor: samples the modifiers, the pointer and the mouse buttons every 0.06 s for
// every registered click-through pin, with one timer and one sample a poll for all of them. The
// timer runs only while a target is registered, in the default run-loop mode (a poll due during a
// modal session comes once after it). Targets are held weakly: one released without unregistering
// is dropped at the next poll. One per application. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include "PinUI/ClickThroughPeekState.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class ClickThroughMonitor : public std::enable_shared_from_this<ClickThroughMonitor> {
 public:
  using Tick = std::function<void(const ClickThroughSample&)>;

  static constexpr runtime::Duration pollInterval = std::chrono::milliseconds(60);
  static constexpr runtime::Duration pollTolerance = std::chrono::milliseconds(20);

  static std::shared_ptr<ClickThroughMonitor> make(ui::UiContext& ui);
  ~ClickThroughMonitor();
  ClickThroughMonitor(const ClickThroughMonitor&) = delete;
  ClickThroughMonitor& operator=(const ClickThroughMonitor&) = delete;

  // Adds the target, or replaces its tick, and starts the timer when none runs.
  void registerTarget(const std::shared_ptr<const void>& target, Tick tick);
  // Removes the target; the timer stops with the last one.
  void unregister(const void* target);

  // The polling timer while one runs.
  const std::shared_ptr<ui::UiTimer>& timer() const { return timer_; }
  std::size_t entryCount() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const void> target;
    Tick tick;
  };

  explicit ClickThroughMonitor(ui::UiContext& ui) : ui_(ui) {}
  void poll();
  void stop();

  ui::UiContext& ui_;
  // Keyed by the target's address; the order in which targets hear a sample means nothing.
  std::unordered_map<const void*, Entry> entries_;
  std::shared_ptr<ui::UiTimer> timer_;
};

}  // namespace zelvora
