// Registration: the token of a subscription (a monitor, an observer, a hook). While it lives the
// subscription is active; cancel() or destruction ends it, and a second cancel() does nothing.
// Move-only. Main actor only.
#pragma once

#include <functional>
#include <utility>

namespace zelvora::ui {

class Registration {
 public:
  Registration() = default;
  explicit Registration(std::function<void()> onCancel) : onCancel_(std::move(onCancel)) {}
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  Registration(Registration&& other) noexcept : onCancel_(std::exchange(other.onCancel_, nullptr)) {}
  Registration& operator=(Registration&& other) noexcept {
    if (this != &other) {
      cancel();
      onCancel_ = std::exchange(other.onCancel_, nullptr);
    }
    return *this;
  }
  ~Registration() { cancel(); }

  void cancel() {
    if (auto onCancel = std::exchange(onCancel_, nullptr)) onCancel();
  }
  bool isActive() const { return static_cast<bool>(onCancel_); }

 private:
  std::function<void()> onCancel_;
};

}  // namespace zelvora::ui
