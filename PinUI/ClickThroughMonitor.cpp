#include "PinUI/ClickThroughMonitor.hpp"

#include <vector>

namespace zelvora {

std::shared_ptr<ClickThroughMonitor> ClickThroughMonitor::make(ui::UiContext& ui) {
  return std::shared_ptr<ClickThroughMonitor>(new ClickThroughMonitor(ui));
}

ClickThroughMonitor::~ClickThroughMonitor() { stop(); }

void ClickThroughMonitor::registerTarget(const std::shared_ptr<const void>& target, Tick tick) {
  if (!target) return;
  entries_[target.get()] = Entry{target, std::move(tick)};
  if (timer_) return;
  std::weak_ptr<ClickThroughMonitor> weak = weak_from_this();
  timer_ = ui_.scheduleTimer(
      {.interval = pollInterval, .tolerance = pollTolerance, .repeats = true, .mode = ui::RunLoopMode::defaultMode},
      [weak](ui::UiTimer&) {
        if (auto self = weak.lock()) self->poll();
      });
}

void ClickThroughMonitor::unregister(const void* target) {
  entries_.erase(target);
  if (entries_.empty()) stop();
}

void ClickThroughMonitor::stop() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
}

void ClickThroughMonitor::poll() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.target.expired(); });
  if (entries_.empty()) {
    stop();
    return;
  }
  const auto sample = ClickThroughSample::read(ui_.pointer());
  // A tick may register or unregister targets: the sample goes to those registered when it was
  // taken and still registered when their turn comes.
  std::vector<const void*> keys;
  keys.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) keys.push_back(key);
  for (const void* key : keys) {
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.target.expired()) continue;
    auto tick = found->second.tick;
    if (tick) tick(sample);
  }
}

}  // namespace zelvora
