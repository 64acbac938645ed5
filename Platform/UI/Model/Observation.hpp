// Observation: values that tell who read them when they change. Observed<T>::get() records the read
// in the tracking scope that is open; every write (equal values and in-place changes included)
// tells each tracker that read it, once: withObservationTracking() is one-shot, as declarative
// views expect. A setter hook runs inside the write. The ObservationCenter holds the open scopes;
// it is owned by the interface context, never global. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zelvora::ui {

class ObservationTracking;

namespace detail {
struct ObservationSlot {
  std::vector<std::weak_ptr<ObservationTracking>> trackers;
  void read(const std::shared_ptr<ObservationTracking>& tracker);
  void changed();
};
}  // namespace detail

class ObservationCenter {
 public:
  ObservationCenter() = default;
  ObservationCenter(const ObservationCenter&) = delete;
  ObservationCenter& operator=(const ObservationCenter&) = delete;

  // Runs `apply`, noting what it reads; the first later write to any of it calls `onChange`, once.
  // Keep the returned tracking: dropping it cancels the call.
  [[nodiscard]] std::shared_ptr<ObservationTracking> withObservationTracking(const std::function<void()>& apply,
                                                                             std::function<void()> onChange);
  // The scope reads go into now, or null.
  std::shared_ptr<ObservationTracking> current() const { return open_.empty() ? nullptr : open_.back(); }

 private:
  std::vector<std::shared_ptr<ObservationTracking>> open_;
};

class ObservationTracking {
 public:
  explicit ObservationTracking(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  bool hasFired() const { return fired_; }

 private:
  friend struct detail::ObservationSlot;
  std::function<void()> onChange_;
  bool fired_ = false;
};

template <class T>
class Observed {
 public:
  Observed(ObservationCenter& center, T initial, std::function<void(T&)> didSet = {})
      : center_(&center), value_(std::move(initial)), didSet_(std::move(didSet)), slot_(std::make_shared<detail::ObservationSlot>()) {}

  const T& get() const {
    if (auto tracker = center_->current()) slot_->read(tracker);
    return value_;
  }
  // Every write notifies, also of an equal value.
  void set(T value) {
    modify([&](T& current) { current = std::move(value); });
  }
  template <class Change>
  void modify(Change change) {
    change(value_);
    if (didSet_) didSet_(value_);
    slot_->changed();
  }

 private:
  ObservationCenter* center_;
  T value_;
  std::function<void(T&)> didSet_;
  std::shared_ptr<detail::ObservationSlot> slot_;
};

}  // namespace zelvora::ui
