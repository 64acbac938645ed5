// The window manipulator's questions about screens, displays and the windows applications show:
// handing the frontmost position on, screen and display bounds, unmanaged windows.
#include <algorithm>
#include <sstream>

#include "PinCore/Geometry.hpp"
#include "PinSystem/SystemWindowManipulator.hpp"
#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

namespace {

using namespace desktop::WindowListOption;

constexpr double kOrdinaryWindowMinimumSide = 50;
// Without screens, the main display less a menu bar of this height stands in for the visible frame.
constexpr double kFallbackMenuBarHeight = 25;
constexpr double kFallbackMinimumHeight = 100;

template <class Numbers>
std::string listText(const Numbers& numbers) {
  std::ostringstream text;
  text << '[';
  bool first = true;
  for (const auto& number : numbers) {
    text << (first ? "" : ", ") << number;
    first = false;
  }
  text << ']';
  return text.str();
}

}  // namespace

std::vector<Rect> SystemWindowManipulator::displayBounds(bool withoutVirtual) {
  auto& displays = desktop_.displays;
  const auto active = displays.activeDisplays();
  std::vector<Rect> bounds;
  if (!active) return bounds;
  for (const auto display : *active) {
    if (withoutVirtual && isVirtualDisplay_(display)) continue;
    bounds.push_back(displays.displayBounds(display));
  }
  return bounds;
}

std::vector<std::int32_t> SystemWindowManipulator::appsShowingWindowsOnRealDisplays() {
  const auto realDisplays = displayBounds(true);
  std::vector<std::int32_t> owners;
  const auto entries = desktop_.directory.windowServer().copyWindowList(onScreenOnly | excludeDesktopElements, 0);
  if (!entries) return owners;
  for (const auto& entry : *entries) {
    if (entry.layer != 0) continue;
    if (entry.alpha && *entry.alpha <= 0) continue;
    if (!entry.ownerPID || *entry.ownerPID == ownPID()) continue;
    if (!entry.bounds || entry.bounds->width() < kOrdinaryWindowMinimumSide ||
        entry.bounds->height() < kOrdinaryWindowMinimumSide) {
      continue;
    }
    const bool onRealDisplay = std::any_of(realDisplays.begin(), realDisplays.end(),
                                           [&](const Rect& display) { return display.intersects(*entry.bounds); });
    if (onRealDisplay && std::find(owners.begin(), owners.end(), *entry.ownerPID) == owners.end()) {
      owners.push_back(*entry.ownerPID);
    }
  }
  return owners;
}

void SystemWindowManipulator::yieldFrontmostNow(std::int32_t pid) {
  auto& workspace = desktop_.workspace;
  const auto front = workspace.frontmostApplication();
  if (!front || front->pid != pid) return;

  const auto recent = liveRecentApps();
  const auto onScreen = appsShowingWindowsOnRealDisplays();
  const auto shows = [&](std::int32_t candidate) {
    return std::find(onScreen.begin(), onScreen.end(), candidate) != onScreen.end();
  };
  std::optional<std::int32_t> target;
  for (const auto candidate : recent) {
    if (candidate != pid && shows(candidate)) {
      target = candidate;
      break;
    }
  }
  if (!target) {
    for (const auto candidate : onScreen) {
      if (candidate != pid) {
        target = candidate;
        break;
      }
    }
  }

  const auto targetApp = target ? workspace.runningApplication(*target) : std::nullopt;
  if (targetApp) {
    log_.notice("把前台从应用 " + std::to_string(pid) + " 让给 " + targetApp->bundleID.value_or("?"));
    workspace.activate(*target);
  } else {
    log_.notice("当前桌面没有别的应用的窗口，应用 " + std::to_string(pid) + " 留在前台");
  }
}

Rect SystemWindowManipulator::visibleScreenBoundsNow(Point point) {
  auto& displays = desktop_.displays;
  const auto screens = displays.screens();
  if (screens.empty()) {
    // No screen at all: the main display less a menu bar.
    const Rect main = displays.displayBounds(displays.mainDisplay());
    return Rect(main.minX(), main.minY() + kFallbackMenuBarHeight, main.width(),
                std::max(main.height() - kFallbackMenuBarHeight, kFallbackMinimumHeight));
  }
  const double primaryHeight = screens.front().frame.height();
  const Point flippedPoint = Geometry::flipped(point, primaryHeight);
  auto screen = std::find_if(screens.begin(), screens.end(), [&](const desktop::Screen& s) { return s.frame.contains(flippedPoint); });
  const desktop::Screen chosen = screen != screens.end() ? *screen : displays.mainScreen().value_or(screens.front());
  return Geometry::flipped(chosen.visibleFrame, primaryHeight);
}

runtime::Async<Rect> SystemWindowManipulator::visibleScreenBounds(Point containing) {
  auto work = [this, containing] { return visibleScreenBoundsNow(containing); };
  co_return co_await runtime::callOn(env_.mainActor(), std::move(work));
}

runtime::Async<std::vector<Rect>> SystemWindowManipulator::realDisplayBounds(std::vector<Rect> excluding) {
  auto work = [this, excluding = std::move(excluding)] {
    auto bounds = displayBounds(false);
    std::erase_if(bounds, [&](const Rect& display) {
      return std::any_of(excluding.begin(), excluding.end(), [&](const Rect& other) { return display.intersects(other); });
    });
    return bounds;
  };
  co_return co_await runtime::callOn(env_.concurrent(), std::move(work));
}

bool SystemWindowManipulator::hasUnmanagedOrdinaryWindowNow(std::int32_t pid, const std::set<std::uint32_t>& managed) {
  auto& ax = desktop_.accessibility;
  const auto read = ax.copyAttributeValue(ax.applicationElement(pid), "AXWindows");
  const auto* elements = read ? std::get_if<std::vector<WindowElements::Element>>(&*read) : nullptr;
  if (elements == nullptr) {
    // Without the application's own list, the window server's list of its windows has to do.
    const int code = read ? 0 : static_cast<int>(read.error());
    std::vector<std::uint32_t> unmanaged;
    for (const auto& window : desktop_.directory.list(excludeDesktopElements, 0)) {
      if (window.pid == pid && !managed.contains(window.id)) unmanaged.push_back(window.id);
    }
    std::sort(unmanaged.begin(), unmanaged.end());
    log_.notice("未钉窗口检查（窗口服务器兜底，AX 结果 " + std::to_string(code) + "）：pid=" + std::to_string(pid) +
                " 未受管 " + listText(unmanaged) + "，受管 " + listText(managed));
    return !unmanaged.empty();
  }

  std::vector<std::optional<std::uint32_t>> ordinaryNumbers;
  for (const auto& element : *elements) {
    const auto subrole = ax.copyAttributeValue(element, "AXSubrole");
    const auto* subroleText = subrole ? std::get_if<std::string>(&*subrole) : nullptr;
    const bool standard = subroleText == nullptr || subroleText->empty() || *subroleText == "AXStandardWindow";
    if (!standard) continue;
    const auto frame = WindowElements::frame(ax, element);
    if (frame && (frame->width() < kOrdinaryWindowMinimumSide || frame->height() < kOrdinaryWindowMinimumSide)) continue;
    ordinaryNumbers.push_back(windowNumber_(element));
  }
  bool unmanagedFound = managed.size() < ordinaryNumbers.size();
  if (!unmanagedFound) {
    unmanagedFound = std::any_of(ordinaryNumbers.begin(), ordinaryNumbers.end(),
                                 [&](const auto& number) { return number && !managed.contains(*number); });
  }
  std::vector<std::string> numberTexts;
  for (const auto& number : ordinaryNumbers) numberTexts.push_back(number ? std::to_string(*number) : "?");
  log_.notice("未钉窗口检查（AX）：pid=" + std::to_string(pid) + " AX 窗口 " + std::to_string(elements->size()) +
              " 个，普通 " + listText(numberTexts) + "，受管 " + listText(managed) + " → " +
              (unmanagedFound ? "有未钉窗口" : "无"));
  return unmanagedFound;
}

runtime::Async<bool> SystemWindowManipulator::hasUnmanagedOrdinaryWindow(std::int32_t pid,
                                                                         std::set<std::uint32_t> managedWindowIDs) {
  auto work = [this, pid, managed = std::move(managedWindowIDs)] { return hasUnmanagedOrdinaryWindowNow(pid, managed); };
  co_return co_await runtime::callOn(env_.concurrent(), std::move(work));
}

}  // namespace zelvora
