#include "PinSystem/EventTapPointerInterceptor.hpp"

#include "PinSystem/TapSession.hpp"

namespace zelvora {

EventTapPointerInterceptor::EventTapPointerInterceptor(runtime::Env& env, desktop::EventTaps& taps,
                                                       desktop::Displays& displays,
                                                       desktop::Accessibility& accessibility,
                                                       desktop::Workspace& workspace)
    : env_(env), taps_(taps), chrome_(std::make_shared<SystemChrome>(displays, accessibility, workspace)) {
  // Told on the thread that ends the Dock, so no chrome check after its end uses its old pid.
  auto onTermination = [weakChrome = std::weak_ptr<SystemChrome>(chrome_)](const desktop::RunningApplication& app) {
    if (app.bundleID != kDockBundleID) return;
    if (auto chrome = weakChrome.lock()) chrome->forgetDock();
  };
  dockObserver_ = workspace.observeTerminationsOnPostingThread(std::move(onTermination));
}

Result<RegistrationRef, PointerInterceptionError> EventTapPointerInterceptor::begin(PointerHandler handler) {
  auto isChrome = [weakChrome = std::weak_ptr<SystemChrome>(chrome_)](Point point) {
    auto chrome = weakChrome.lock();
    return chrome && chrome->contains(point);
  };
  auto session = std::make_shared<TapSession>(std::move(handler), std::move(isChrome));
  if (!session->start(taps_, env_.mainActor())) return unexpected(PointerInterceptionError::tapUnavailable);
  auto end = [session] { session->cancel(); };
  RegistrationRef registration = Registration::make(env_, env_.mainActor(), "pointer interception end", std::move(end));
  session->bind(registration);
  return registration;
}

bool EventTapPointerInterceptor::isSystemChrome(Point point) { return chrome_->contains(point); }

bool EventTapPointerInterceptor::canInterceptPointer(desktop::EventTaps& taps) {
  auto passEverything = [](std::uint32_t, const desktop::InputEvent& event) { return std::optional(event); };
  const auto tap = taps.createTap(desktop::TapLocation::session, desktop::TapPlacement::headInsert,
                                  desktop::TapOptions::active, desktop::eventMaskBit(desktop::InputEventType::mouseMoved),
                                  std::move(passEverything));
  if (!tap) return false;
  taps.enableTap(*tap, false);
  taps.invalidateTap(*tap);
  return true;
}

}  // namespace zelvora
