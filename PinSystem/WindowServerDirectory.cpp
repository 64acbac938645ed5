#include "PinSystem/WindowServerDirectory.hpp"

#include <limits>
#include <mutex>

#include "PinCore/UnicodeText.hpp"
#include "PinSystem/WindowListReading.hpp"
#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

namespace {

using namespace desktop::WindowListOption;

constexpr double kMinimumSide = 50;

}  // namespace

struct WindowServerDirectory::SharedNames {
  mutable std::mutex mutex;
  DisplayNames names;
};

WindowServerDirectory::WindowServerDirectory(runtime::Env& env, desktop::WindowServer& windowServer,
                                             AppInfoCache& appInfo, const WindowOcclusion& occlusion,
                                             std::int32_t ownPID)
    : env_(&env),
      windowServer_(&windowServer),
      appInfo_(&appInfo),
      occlusion_(&occlusion),
      ownPID_(ownPID),
      names_(std::make_shared<SharedNames>()) {}

WindowServerDirectory::DisplayNames WindowServerDirectory::displayNames() const {
  std::lock_guard lock(names_->mutex);
  return names_->names;
}

void WindowServerDirectory::setDisplayNames(DisplayNames names) {
  std::lock_guard lock(names_->mutex);
  names_->names = std::move(names);
}

std::vector<AppWindow> WindowServerDirectory::list(std::uint32_t options, std::uint32_t relativeTo) const {
  const auto entries = windowServer_->copyWindowList(options, relativeTo);
  std::vector<AppWindow> windows;
  if (!entries) return windows;
  for (const auto& entry : *entries) {
    if (auto window = parseWindow(entry, ownPID_)) windows.push_back(std::move(*window));
  }
  return windows;
}

std::optional<AppWindow> WindowServerDirectory::parseWindow(const desktop::WindowListEntry& entry,
                                                            std::int32_t ownPID) const {
  if (!entry.ownerPID || *entry.ownerPID == ownPID) return std::nullopt;
  if (!entry.layer || *entry.layer > 0) return std::nullopt;
  if (!detail::isVisiblyOpaque(entry)) return std::nullopt;
  if (!entry.number || *entry.number < 0 || *entry.number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  if (!entry.bounds || entry.bounds->width() < kMinimumSide || entry.bounds->height() < kMinimumSide) return std::nullopt;

  const auto app = appInfo_->resolve(*entry.ownerPID);
  const bool widgetProcess = app.bundleID == std::string(AppWindow::desktopWidgetBundleID);
  // Ordinary windows sit on layer 0; below it only the widget process draws windows worth listing.
  const bool isDesktopWidget = *entry.layer < 0 && widgetProcess;
  if (!(*entry.layer == 0 && !widgetProcess) && !isDesktopWidget) return std::nullopt;

  std::optional<std::string> title = entry.name;
  if (isDesktopWidget && title) {
    title = std::string(unicode::trimmingWhitespaceAndNewlines(*title));
    if (title->empty()) title.reset();
  }

  const auto names = displayNames();
  std::string appName;
  if (isDesktopWidget) {
    appName = names.desktopWidget;
  } else {
    appName = entry.ownerName ? *entry.ownerName : app.localizedName.value_or(names.unknownApp);
  }
  const bool isOnScreen = entry.isOnscreen.value_or(false);
  return AppWindow(static_cast<std::uint32_t>(*entry.number), *entry.ownerPID, app.bundleID, std::move(appName),
                   std::move(title), *entry.bounds, isOnScreen, isDesktopWidget);
}

std::optional<AppWindow> WindowServerDirectory::describe(std::uint32_t windowID) const {
  const std::uint32_t wanted[] = {windowID};
  const auto entries = windowServer_->describeWindows(wanted);
  if (!entries || entries->empty()) return std::nullopt;
  auto window = parseWindow(entries->front(), ownPID_);
  if (!window || window->id != windowID) return std::nullopt;
  return window;
}

bool WindowServerDirectory::windowExists(std::uint32_t windowID) const {
  const std::uint32_t wanted[] = {windowID};
  const auto entries = windowServer_->describeWindows(wanted);
  return entries && !entries->empty();
}

std::vector<AppWindow> WindowServerDirectory::onScreenWindows() const {
  return list(onScreenOnly | excludeDesktopElements, 0);
}

std::optional<AppWindow> WindowServerDirectory::windowWithID(std::uint32_t id) const {
  for (auto& window : list(includingWindow, id)) {
    if (window.id == id) return std::move(window);
  }
  return std::nullopt;
}

std::optional<AppWindow> WindowServerDirectory::frontmostWindowAt(Point point) const {
  for (auto& window : onScreenWindows()) {
    if (window.frame.contains(point)) return std::move(window);
  }
  return std::nullopt;
}

// Each query works on a copy of the directory, so it does not depend on this one outliving it.
runtime::Async<std::optional<AppWindow>> WindowServerDirectory::windowAt(Point point) {
  auto work = [self = *this, point] { return self.frontmostWindowAt(point); };
  co_return co_await runtime::callOn(env_->concurrent(), std::move(work));
}

runtime::Async<std::vector<AppWindow>> WindowServerDirectory::windows() {
  auto work = [self = *this] { return self.list(excludeDesktopElements, 0); };
  co_return co_await runtime::callOn(env_->concurrent(), std::move(work));
}

runtime::Async<std::optional<AppWindow>> WindowServerDirectory::window(std::uint32_t id) {
  auto work = [self = *this, id] { return self.windowWithID(id); };
  co_return co_await runtime::callOn(env_->concurrent(), std::move(work));
}

bool WindowServerDirectory::isUnobscured(std::uint32_t windowID) {
  const auto window = windowWithID(windowID);
  if (!window || !window->isOnScreen) return false;
  return !occlusion_->isFullyCovered(windowID, window->frame);
}

}  // namespace zelvora
