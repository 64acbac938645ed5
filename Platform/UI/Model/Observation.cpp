#include "Platform/UI/Model/Observation.hpp"

#include <algorithm>

namespace zelvora::ui {

namespace detail {

void ObservationSlot::read(const std::shared_ptr<ObservationTracking>& tracker) {
  for (const auto& known : trackers) {
    if (known.lock() == tracker) return;
  }
  trackers.push_back(tracker);
}

void ObservationSlot::changed() {
  auto told = std::exchange(trackers, {});
  for (const auto& weak : told) {
    auto tracker = weak.lock();
    if (!tracker || tracker->fired_) continue;
    tracker->fired_ = true;
    if (auto onChange = std::exchange(tracker->onChange_, nullptr)) onChange();
  }
}

}  // namespace detail

std::shared_ptr<ObservationTracking> ObservationCenter::withObservationTracking(const std::function<void()>& apply,
                                                                                std::function<void()> onChange) {
  auto tracking = std::make_shared<ObservationTracking>(std::move(onChange));
  open_.push_back(tracking);
  apply();
  std::erase(open_, tracking);
  return tracking;
}

}  // namespace zelvora::ui
