// Recognising a click on the Dock icon of a tracked application: the Dock's area on screen, then
// the Dock item under the pointer and the application it stands for.
#include <filesystem>

#include "PinCore/CanonicalText.hpp"
#include "PinSystem/WorkspaceObserverCore.hpp"

namespace zelvora {

namespace {

constexpr std::string_view kDockBundleID = "com.apple.dock";
// A visible Dock leaves more than this between a screen's frame and its visible frame.
constexpr double kVisibleDockGap = 4;
// How far into the Dock's gap a point may lie short of the visible frame's edge.
constexpr double kEdgeSlack = 2;
// How far from the screen's edge a hidden Dock appears.
constexpr double kHiddenDockReach = 140;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// The standardised path of a URL ("file:///Applications/Notes.app/" gives "/Applications/Notes.app")
// or of an absolute path; nothing for anything else.
std::optional<std::string> standardizedPath(std::string_view url) {
  std::string path;
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
    const auto rest = url.substr(scheme + 3);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    path = percentDecoded(rest.substr(slash));
  } else if (url.starts_with("/")) {
    path = std::string(url);
  } else {
    return std::nullopt;
  }
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

bool SystemWorkspaceObserver::isLikelyInDockArea(Point point, desktop::Displays& displays,
                                                 foundation::DefaultsSuites& suites) {
  const auto screens = displays.screens();
  const desktop::Screen* screen = nullptr;
  for (const auto& candidate : screens) {
    if (candidate.frame.contains(point)) {
      screen = &candidate;
      break;
    }
  }
  if (screen == nullptr) return false;
  const Rect& frame = screen->frame;
  const Rect& visible = screen->visibleFrame;
  if (point.y > visible.maxY()) return false;  // the menu bar's strip
  if (visible.minY() > frame.minY() + kVisibleDockGap && point.y < visible.minY() + kEdgeSlack) return true;
  if (visible.minX() > frame.minX() + kVisibleDockGap && point.x < visible.minX() + kEdgeSlack) return true;
  if (visible.maxX() < frame.maxX() - kVisibleDockGap && point.x > visible.maxX() - kEdgeSlack) return true;

  const auto dock = suites.openSuite(kDockBundleID);
  if (!dock || !dock->boolean("autohide")) return false;
  const auto orientation = dock->object("orientation");
  const std::string* side = orientation ? std::get_if<std::string>(&*orientation) : nullptr;
  if (side != nullptr && *side == "left") return point.x - frame.minX() <= kHiddenDockReach;
  if (side != nullptr && *side == "right") return frame.maxX() - point.x <= kHiddenDockReach;
  return point.y - frame.minY() <= kHiddenDockReach;
}

void SystemWorkspaceObserver::Core::handleGlobalLeftClick(Point screenPoint) {
  std::set<std::int32_t> tracked;
  {
    std::lock_guard lock(mutex);
    tracked = trackedPIDs;
  }
  if (tracked.empty()) return;
  if (!isLikelyInDockArea(screenPoint, desktop.displays, desktop.suites)) return;
  if (const auto pid = clickedTrackedApplication(screenPoint, tracked)) {
    stream.send(WorkspaceEvent{WorkspaceEvent::DockIconClicked{*pid}});
  }
}

std::optional<std::int32_t> SystemWorkspaceObserver::Core::clickedTrackedApplication(Point screenPoint,
                                                                                      const std::set<std::int32_t>& tracked) {
  const auto screens = desktop.displays.screens();
  if (screens.empty()) return std::nullopt;
  const double primaryHeight = screens.front().frame.height();
  const auto docks = desktop.workspace.runningApplications(kDockBundleID);
  if (docks.empty()) return std::nullopt;
  const std::int32_t dockPID = docks.front().pid;

  // The hit test takes single-precision coordinates.
  const Point topLeft{static_cast<float>(screenPoint.x), static_cast<float>(primaryHeight - screenPoint.y)};
  auto& ax = desktop.accessibility;
  const auto element = ax.elementAtPosition(topLeft);
  if (!element) return std::nullopt;
  const auto owner = ax.processID(*element);
  if (!owner || *owner != dockPID) return std::nullopt;

  std::optional<std::string> itemPath;
  if (const auto url = ax.copyAttributeValue(*element, "AXURL")) {
    if (const auto* text = std::get_if<std::string>(&*url)) itemPath = standardizedPath(*text);
  }
  std::optional<std::string> itemTitle;
  if (const auto title = ax.copyAttributeValue(*element, "AXTitle")) {
    if (const auto* text = std::get_if<std::string>(&*title)) itemTitle = *text;
  }

  for (const std::int32_t pid : tracked) {
    const auto app = desktop.workspace.runningApplication(pid);
    if (!app || app->isTerminated) continue;
    if (itemPath && app->bundleURL) {
      const auto bundlePath = standardizedPath(*app->bundleURL);
      if (bundlePath && canonicallyEqual(*bundlePath, *itemPath)) return pid;
    }
    if (itemTitle && !itemTitle->empty() && app->localizedName && canonicallyEqual(*app->localizedName, *itemTitle)) {
      return pid;
    }
  }
  return std::nullopt;
}

}  // namespace zelvora
