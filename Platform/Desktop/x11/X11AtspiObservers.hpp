// X11AtspiObservers: notifications from applications' element trees, from the AT-SPI events that
// carry them (the table in X11AtspiNames.hpp). A notification added on an element is told for
// events of that element; added on the application element, for events of any element of the
// application. The AT-SPI listener of an event type is registered while some observer wants one
// of its notifications and deregistered once none does, so released observers leave nothing
// behind. Events are noticed on the AT-SPI thread and told on each observer's executor, where
// the element is also worked out (a frame is told as its window's element). Any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Platform/Desktop/AccessibilityObservers.hpp"
#include "Platform/Desktop/x11/X11AtspiThread.hpp"
#include "Platform/Desktop/x11/X11AtspiTree.hpp"

namespace zelvora::desktop::x11 {

class X11AtspiObservers final : public AccessibilityObservers {
 public:
  // `toDesktopElement` turns a tree element into the one the backend hands out (a frame into its
  // window's element); it runs on the observers' executors.
  X11AtspiObservers(X11AtspiThread& thread, X11AtspiTree& tree, std::function<ElementRef(ElementRef)> toDesktopElement);
  ~X11AtspiObservers() override;

  Result<AXObserverRef, AXError> createObserver(std::int32_t pid, AXObserverCallback callback) override;
  AXError addNotification(AXObserverRef observer, ElementRef element, std::string_view notification) override;
  AXError removeNotification(AXObserverRef observer, ElementRef element, std::string_view notification) override;
  void attachObserver(AXObserverRef observer, runtime::Executor executor) override;
  void detachObserver(AXObserverRef observer) override;
  void releaseObserver(AXObserverRef observer) override;

  // How many AT-SPI event types have a listener registered now (for tests).
  std::size_t registeredEventTypes() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace zelvora::desktop::x11
