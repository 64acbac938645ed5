// AccessibilityObservers: notifications from other applications' element trees ("a window of this
// application was minimised"). An observer belongs to one process; notifications are added on
// elements of that process, and the observer's callback runs on the executor it is attached to
// (the main run loop), with the element the notification is about. Implementations accept calls
// from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::desktop {

using AXObserverRef = std::uint64_t;

// Called with the element and the notification's name.
using AXObserverCallback = std::function<void(ElementRef element, const std::string& notification)>;

class AccessibilityObservers {
 public:
  virtual ~AccessibilityObservers() = default;

  virtual Result<AXObserverRef, AXError> createObserver(std::int32_t pid, AXObserverCallback callback) = 0;
  // success, notificationAlreadyRegistered when the observer has it on that element already, or
  // another error.
  virtual AXError addNotification(AXObserverRef observer, ElementRef element, std::string_view notification) = 0;
  virtual AXError removeNotification(AXObserverRef observer, ElementRef element, std::string_view notification) = 0;
  // From now on the observer's callback runs on `executor`; until then notifications are not told.
  virtual void attachObserver(AXObserverRef observer, runtime::Executor executor) = 0;
  virtual void detachObserver(AXObserverRef observer) = 0;
  // Lets the observer go: its callback is never called again, also not for notifications on their way.
  virtual void releaseObserver(AXObserverRef observer) = 0;
};

// What a desktop without element-tree notifications answers: no observer can be made, so no
// notification is ever told.
class AbsentAccessibilityObservers final : public AccessibilityObservers {
 public:
  Result<AXObserverRef, AXError> createObserver(std::int32_t, AXObserverCallback) override {
    return make_unexpected(AXError::notImplemented);
  }
  AXError addNotification(AXObserverRef, ElementRef, std::string_view) override { return AXError::notImplemented; }
  AXError removeNotification(AXObserverRef, ElementRef, std::string_view) override { return AXError::notImplemented; }
  void attachObserver(AXObserverRef, runtime::Executor) override {}
  void detachObserver(AXObserverRef) override {}
  void releaseObserver(AXObserverRef) override {}
};

}  // namespace zelvora::desktop
