#include "Platform/Desktop/x11/X11Desktop.hpp"

#include <cstdlib>

#include "Platform/Desktop/x11/X11Atspi.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"

namespace zelvora::desktop::x11 {

Result<std::unique_ptr<X11Desktop>, X11OpenError> openX11Desktop(runtime::Env& env, const foundation::SystemLog& log,
                                                                 std::optional<std::string> requestedDisplay) {
  const char* named = std::getenv("DISPLAY");
  const std::string displayName = requestedDisplay ? *requestedDisplay : std::string(named != nullptr ? named : "");
  auto requests = X11Connection::open(displayName);
  if (!requests) return tl::unexpected(requests.error());
  auto events = X11Connection::open(displayName);
  if (!events) return tl::unexpected(events.error());
  auto core = std::make_shared<X11DesktopCore>(env, log, std::move(*requests), std::shared_ptr<X11Connection>(std::move(*events)));
  core->start();
  if (!core->isAvailable()) return tl::unexpected(X11OpenError::cannotConnect);
  return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(core)));
}

X11Desktop::X11Desktop(std::shared_ptr<X11DesktopCore> core)
    : core_(std::move(core)), messagingTimeout_(kAtspiMessagingTimeout) {}

X11Desktop::~X11Desktop() { core_->stop(); }

bool X11Desktop::isConnected() const { return core_->isAvailable(); }

std::uint64_t X11Desktop::serverWaits() const { return core_->requests->waits(); }

Subscription X11Desktop::observeConnectionLoss(runtime::Executor executor, std::function<void()> handler) {
  auto adapted = [handler = std::move(handler)](Happened) { handler(); };
  return core_->connectionLoss.add(std::move(executor), std::move(adapted));
}

Subscription X11Desktop::observeDisplayChanges(runtime::Executor executor, std::function<void()> handler) {
  auto adapted = [handler = std::move(handler)](Happened) { handler(); };
  return core_->displayChanges.add(std::move(executor), std::move(adapted));
}

// --- Window pixels ---

Result<PixelImage, PixelReadError> X11Desktop::readWindowPixels(WindowNumber window) {
  if (!core_->isAvailable()) return tl::unexpected(PixelReadError::failed);
  auto image = core_->pixels.readWindow(window);
  if (!core_->isAvailable()) return tl::unexpected(PixelReadError::failed);
  return image;
}

Result<PixelImage, PixelReadError> X11Desktop::readDisplayPixels(DisplayID display) {
  const auto monitors = core_->currentMonitors();
  if (!monitors) return tl::unexpected(PixelReadError::failed);
  for (const auto& monitor : *monitors) {
    if (monitor.id != display) continue;
    auto image = core_->pixels.readRoot(monitor.rootFrame);
    if (!core_->isAvailable()) return tl::unexpected(PixelReadError::failed);
    return image;
  }
  return tl::unexpected(PixelReadError::windowGone);
}

std::optional<Subscription> X11Desktop::observeWindowChanges(WindowNumber window, runtime::Executor executor,
                                                             std::function<void(std::vector<Rect>)> handler) {
  if (!core_->isAvailable()) return std::nullopt;
  return core_->damage->observe(window, std::move(executor), std::move(handler));
}

}  // namespace zelvora::desktop::x11
