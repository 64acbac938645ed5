// Subscription: one registration for desktop notifications. Cancelling it (or letting it go) stops
// every delivery from then on, also of notifications already on their way to the subscriber's
// executor. Move-only; any thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace zelvora::desktop {

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::shared_ptr<std::atomic<bool>> active, std::function<void()> unregister)
      : active_(std::move(active)), unregister_(std::move(unregister)) {}
  Subscription(Subscription&& other) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      active_ = std::move(other.active_);
      unregister_ = std::move(other.unregister_);
    }
    return *this;
  }
  ~Subscription() { cancel(); }

  void cancel() {
    if (active_) active_->store(false);
    if (unregister_) std::exchange(unregister_, nullptr)();
    active_.reset();
  }

 private:
  std::shared_ptr<std::atomic<bool>> active_;
  std::function<void()> unregister_;
};

}  // namespace zelvora::desktop
