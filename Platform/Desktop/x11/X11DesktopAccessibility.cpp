// The X11 backend's Accessibility tree: an application element per process (node 0), a window
// element per client window (the node is the window's id), and below each window the elements of
// the application's AT-SPI frame that matches it (nodes from X11AtspiTree::kFirstNode up). Window
// writes become requests to the window manager; window reads always ask the server, so they show
// what the window manager did. A frame is matched to its window among the windows of its process
// by extents and title, and is always handed out as that window's element.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Desktop/x11/X11Atspi.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kStaticGravity = 10;  // x and y name the client area's corner, not the frame's
constexpr std::uint32_t kMoveX = 1u << 8, kMoveY = 1u << 9, kSetWidth = 1u << 10, kSetHeight = 1u << 11;
constexpr std::uint32_t kSourcePager = 2u;
constexpr std::uint32_t kStackAbove = 0;

struct Target {
  std::int32_t pid = 0;
  std::optional<ClientWindow> window;  // nothing for the application element and tree elements
  bool inTree = false;                 // an element below the windows
};

bool isAppWindow(const ClientWindow& window) {
  return window.kind == WindowKind::normal || window.kind == WindowKind::dialog || window.kind == WindowKind::splash;
}

Result<Target, AXError> resolve(X11DesktopCore& core, X11Atspi& atspi, ElementRef element) {
  if (!core.isAvailable()) return tl::unexpected(AXError::cannotComplete);
  if (X11AtspiTree::isTreeNode(element.node)) {
    if (!atspi.tree.knows(element)) return tl::unexpected(AXError::invalidUIElement);
    return Target{element.pid, std::nullopt, true};
  }
  if (element.node == 0) {
    const auto app = core.application(element.pid);
    if (!core.isAvailable()) return tl::unexpected(AXError::cannotComplete);
    if (!app || app->isTerminated) return tl::unexpected(AXError::invalidUIElement);
    return Target{element.pid, std::nullopt};
  }
  if (element.node > 0xFFFFFFFFu) return tl::unexpected(AXError::invalidUIElement);
  auto window = core.windows.describe(static_cast<xcb_window_t>(element.node));
  if (!core.isAvailable()) return tl::unexpected(AXError::cannotComplete);
  if (!window || window->pid != element.pid) return tl::unexpected(AXError::invalidUIElement);
  return Target{element.pid, std::move(window)};
}

// The application's windows, front to back.
Result<std::vector<ElementRef>, AXError> windowElements(X11DesktopCore& core, std::int32_t pid) {
  const auto listed = core.listedWindows();
  if (!listed) return tl::unexpected(AXError::cannotComplete);
  std::vector<ElementRef> elements;
  for (const auto& window : *listed) {
    if (window.pid == pid && isAppWindow(window)) elements.push_back(ElementRef{pid, window.id});
  }
  return elements;
}

// How far a frame's extents and title are from a window's; the smallest wins.
double mismatch(const Rect& frame, const std::optional<std::string>& frameTitle, const ClientWindow& window) {
  const double titlePenalty = (!window.title || frameTitle == window.title) ? 0 : 10000;
  const Rect& bounds = window.rootBounds;
  return titlePenalty + std::abs(frame.minX() - bounds.minX()) + std::abs(frame.minY() - bounds.minY()) +
         std::abs(frame.width() - bounds.width()) + std::abs(frame.height() - bounds.height());
}

// The application's AT-SPI frame that shows the window; nothing when the application exposes none.
Result<std::optional<ElementRef>, AXError> frameOfWindow(X11Atspi& atspi, const ClientWindow& window) {
  if (!window.pid || !atspi.tree.isConnected()) return std::optional<ElementRef>();
  const auto frames = atspi.tree.frames(*window.pid);
  if (!frames) return tl::unexpected(frames.error());
  std::optional<ElementRef> best;
  double bestScore = std::numeric_limits<double>::max();
  for (const auto& frame : *frames) {
    const double score = mismatch(frame.rootBounds, frame.title, window);
    if (score < bestScore) best = frame.element, bestScore = score;
  }
  return best;
}

// The element the backend hands out for a tree element: a frame is its window's element.
ElementRef desktopElement(X11DesktopCore& core, X11Atspi& atspi, ElementRef element) {
  if (!X11AtspiTree::isTreeNode(element.node) || !atspi.tree.isFrame(element)) return element;
  const auto frame = atspi.tree.frame(element);
  const auto listed = core.listedWindows();
  if (!frame || !listed) return element;
  std::optional<ElementRef> best;
  double bestScore = std::numeric_limits<double>::max();
  for (const auto& window : *listed) {
    if (window.pid != element.pid || !isAppWindow(window)) continue;
    const double score = mismatch(frame->rootBounds, frame->title, window);
    if (score < bestScore) best = ElementRef{element.pid, window.id}, bestScore = score;
  }
  return best.value_or(element);
}

// A tree answer as the backend hands it out: frames as windows, root positions as global ones.
AXValue handedOut(X11DesktopCore& core, X11Atspi& atspi, AXValue value) {
  if (auto* element = std::get_if<ElementRef>(&value)) return desktopElement(core, atspi, *element);
  if (auto* elements = std::get_if<std::vector<ElementRef>>(&value)) {
    for (auto& element : *elements) element = desktopElement(core, atspi, element);
  }
  if (const auto* root = std::get_if<Point>(&value)) {
    return core.coordinateSpace().toGlobal(Rect(*root, Size{})).origin;
  }
  return value;
}

// The deepest element at a root point of the window: its frame's, or the window itself.
Result<ElementRef, AXError> deepestInWindow(X11DesktopCore& core, X11Atspi& atspi, const ClientWindow& window,
                                            Point root) {
  const ElementRef windowElement{*window.pid, window.id};
  const auto frame = frameOfWindow(atspi, window);
  if (!frame) return tl::unexpected(frame.error());
  if (!*frame) return windowElement;
  const auto deepest = atspi.tree.deepestAt(**frame, root);
  if (!deepest) return tl::unexpected(deepest.error());
  return desktopElement(core, atspi, *deepest);
}

Result<AXValue, AXError> applicationAttribute(X11DesktopCore& core, std::int32_t pid, std::string_view name) {
  if (name == "AXRole") return AXValue(std::string("AXApplication"));
  if (name == "AXTitle") {
    const auto app = core.application(pid);
    if (!app || !app->localizedName) return tl::unexpected(AXError::noValue);
    return AXValue(*app->localizedName);
  }
  if (name == "AXWindows" || name == "AXChildren") {
    auto elements = windowElements(core, pid);
    if (!elements) return tl::unexpected(elements.error());
    return AXValue(std::move(*elements));
  }
  if (name == "AXFrontmost") return AXValue(core.activeOwner() == pid);
  if (name == "AXHidden") {
    const auto app = core.application(pid);
    return AXValue(app && app->isHidden);
  }
  if (name == "AXFocusedWindow" || name == "AXMainWindow") {
    const auto active = core.windows.activeWindow();
    if (active) {
      const auto window = core.windows.describe(*active);
      if (window && window->pid == pid) return AXValue(ElementRef{pid, *active});
    }
    if (name == "AXMainWindow") {
      auto elements = windowElements(core, pid);
      if (elements && !elements->empty()) return AXValue(elements->front());
    }
    return tl::unexpected(AXError::noValue);
  }
  return tl::unexpected(AXError::attributeUnsupported);
}

std::string subroleOf(const ClientWindow& window) {
  switch (window.kind) {
    case WindowKind::normal:
      return "AXStandardWindow";
    case WindowKind::dialog:
      return "AXDialog";
    default:
      return "AXUnknown";
  }
}

// The application's frontmost window that is on screen.
bool isMainWindow(X11DesktopCore& core, const ClientWindow& window) {
  const auto listed = core.listedWindows();
  if (!listed) return false;
  for (const auto& other : *listed) {
    if (other.pid == window.pid && isAppWindow(other) && other.isOnScreen()) return other.id == window.id;
  }
  return false;
}

Result<AXValue, AXError> windowAttribute(X11DesktopCore& core, X11Atspi& atspi, const ClientWindow& window,
                                         std::string_view name) {
  if (name == "AXRole") return AXValue(std::string("AXWindow"));
  if (name == "AXWindow" || name == "AXTopLevelUIElement") return AXValue(ElementRef{*window.pid, window.id});
  if (name == "AXSubrole") return AXValue(subroleOf(window));
  if (name == "AXTitle") {
    if (!window.title) return tl::unexpected(AXError::noValue);
    return AXValue(*window.title);
  }
  if (name == "AXPosition" || name == "AXSize") {
    const auto global = core.coordinateSpace().toGlobal(window.rootBounds);
    if (name == "AXPosition") return AXValue(global.origin);
    return AXValue(global.size);
  }
  if (name == "AXMinimized") return AXValue(window.isHidden);
  if (name == "AXFocused") return AXValue(core.windows.activeWindow() == window.id);
  if (name == "AXMain") return AXValue(isMainWindow(core, window));
  if (name == "AXParent") return AXValue(ElementRef{*window.pid, 0});
  if (name == "AXChildren") {
    const auto frame = frameOfWindow(atspi, window);
    if (!frame) return tl::unexpected(frame.error());
    if (!*frame) return AXValue(std::vector<ElementRef>{});
    const std::string_view children[] = {"AXChildren"};
    auto read = atspi.tree.read(**frame, children);
    if (!read) return tl::unexpected(read.error());
    if (!read->front()) return tl::unexpected(read->front().error());
    return handedOut(core, atspi, std::move(*read->front()));
  }
  return tl::unexpected(AXError::attributeUnsupported);
}

// The attributes of an element, in order, each a value or why not.
Result<std::vector<Result<AXValue, AXError>>, AXError> attributesOf(X11DesktopCore& core, X11Atspi& atspi,
                                                                    const Target& target, ElementRef element,
                                                                    std::span<const std::string_view> names) {
  std::vector<Result<AXValue, AXError>> values;
  if (target.inTree) {
    auto read = atspi.tree.read(element, names);
    if (!read) return tl::unexpected(read.error());
    for (auto& value : *read) {
      values.push_back(value ? Result<AXValue, AXError>(handedOut(core, atspi, std::move(*value))) : value);
    }
    return values;
  }
  for (const auto name : names) {
    values.push_back(target.window ? windowAttribute(core, atspi, *target.window, name)
                                   : applicationAttribute(core, target.pid, name));
  }
  return values;
}

void moveResize(X11DesktopCore& core, const ClientWindow& window, std::uint32_t fields, Point rootOrigin, Size size) {
  const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(rootOrigin.x)));
  const auto y = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(rootOrigin.y)));
  const auto width = static_cast<std::uint32_t>(std::lround(size.width));
  const auto height = static_cast<std::uint32_t>(std::lround(size.height));
  if (core.windows.hasWindowManager()) {
    core.sendToRoot(window.id, core.atoms._NET_MOVERESIZE_WINDOW,
                    {kStaticGravity | fields | (kSourcePager << 12), x, y, width, height});
    return;
  }
  // Without a window manager the request goes to the server itself.
  std::vector<std::uint32_t> values;
  std::uint16_t mask = 0;
  if (fields & kMoveX) mask |= XCB_CONFIG_WINDOW_X, values.push_back(x);
  if (fields & kMoveY) mask |= XCB_CONFIG_WINDOW_Y, values.push_back(y);
  if (fields & kSetWidth) mask |= XCB_CONFIG_WINDOW_WIDTH, values.push_back(width);
  if (fields & kSetHeight) mask |= XCB_CONFIG_WINDOW_HEIGHT, values.push_back(height);
  xcb_configure_window(core.requests->raw(), window.id, mask, values.data());
  core.requests->flush();
}

AXError setWindowAttribute(X11DesktopCore& core, const ClientWindow& window, std::string_view name, const AXValue& value) {
  if (name == "AXPosition") {
    const auto* position = std::get_if<Point>(&value);
    if (position == nullptr) return AXError::illegalArgument;
    moveResize(core, window, kMoveX | kMoveY, core.coordinateSpace().toRoot(*position), Size{});
    return AXError::success;
  }
  if (name == "AXSize") {
    const auto* size = std::get_if<Size>(&value);
    if (size == nullptr || !(size->width >= 1 && size->height >= 1) || size->width > 32767 || size->height > 32767) {
      return AXError::illegalArgument;
    }
    moveResize(core, window, kSetWidth | kSetHeight, Point{}, *size);
    return AXError::success;
  }
  const auto* flag = std::get_if<bool>(&value);
  if (name == "AXMinimized") {
    if (flag == nullptr) return AXError::illegalArgument;
    if (*flag && !window.isHidden) core.requestMinimize(window.id);
    if (!*flag && window.isHidden) core.requestRestore(window.id);
    return AXError::success;
  }
  if (name == "AXMain" || name == "AXFocused") {
    if (flag == nullptr) return AXError::illegalArgument;
    // Nothing takes the main or focused state away from a window but giving it to another.
    if (*flag) core.requestActivation(window.id);
    return AXError::success;
  }
  return AXError::attributeUnsupported;
}

}  // namespace

X11Atspi& X11Desktop::atspi() {
  std::lock_guard lock(atspiMutex_);
  if (!atspi_) {
    std::weak_ptr<X11DesktopCore> weakCore = core_;
    X11Desktop* desktop = this;
    auto toDesktopElement = [weakCore, desktop](ElementRef element) {
      auto core = weakCore.lock();
      return core ? desktopElement(*core, *desktop->atspi_, element) : element;
    };
    atspi_ = std::make_unique<X11Atspi>(core_->env, messagingTimeout_, std::move(toDesktopElement));
  }
  return *atspi_;
}

void X11Desktop::setMessagingTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(atspiMutex_);
  messagingTimeout_ = timeout;
}

AccessibilityObservers& X11Desktop::accessibilityObservers() { return atspi().observers; }

PrivacyAccess& X11Desktop::privacyAccess() { return atspi().trust; }

bool X11Desktop::isProcessTrusted() { return atspi().trust.isProcessTrustedWithOptions(false); }

ElementRef X11Desktop::applicationElement(std::int32_t pid) { return ElementRef{pid, 0}; }

Result<std::int32_t, AXError> X11Desktop::processID(ElementRef element) {
  auto target = resolve(*core_, atspi(), element);
  if (!target) return tl::unexpected(target.error());
  return target->pid;
}

Result<AXValue, AXError> X11Desktop::copyAttributeValue(ElementRef element, std::string_view attribute) {
  auto target = resolve(*core_, atspi(), element);
  if (!target) return tl::unexpected(target.error());
  const std::string_view names[] = {attribute};
  auto values = attributesOf(*core_, atspi(), *target, element, names);
  if (!core_->isAvailable()) return tl::unexpected(AXError::cannotComplete);
  if (!values) return tl::unexpected(values.error());
  return std::move(values->front());
}

Result<std::vector<std::optional<AXValue>>, AXError> X11Desktop::copyMultipleAttributeValues(
    ElementRef element, std::span<const std::string_view> attributes) {
  auto target = resolve(*core_, atspi(), element);
  if (!target) return tl::unexpected(target.error());
  auto read = attributesOf(*core_, atspi(), *target, element, attributes);
  if (!core_->isAvailable()) return tl::unexpected(AXError::cannotComplete);
  if (!read) return tl::unexpected(read.error());
  std::vector<std::optional<AXValue>> values;
  for (auto& value : *read) values.emplace_back(value ? std::move(*value) : AXValue(AXErrorEntry{value.error()}));
  return values;
}

AXError X11Desktop::setAttributeValue(ElementRef element, std::string_view attribute, const AXValue& value) {
  auto target = resolve(*core_, atspi(), element);
  if (!target) return target.error();
  if (target->inTree) return atspi().tree.write(element, attribute, value);
  if (target->window) return setWindowAttribute(*core_, *target->window, attribute, value);
  const auto* flag = std::get_if<bool>(&value);
  if (attribute == "AXFrontmost") {
    if (flag == nullptr) return AXError::illegalArgument;
    if (*flag) activate(target->pid);
    return AXError::success;
  }
  if (attribute == "AXHidden") {
    if (flag == nullptr) return AXError::illegalArgument;
    return (*flag ? hide(target->pid) : unhide(target->pid)) ? AXError::success : AXError::cannotComplete;
  }
  return AXError::attributeUnsupported;
}

AXError X11Desktop::performAction(ElementRef element, std::string_view action) {
  auto target = resolve(*core_, atspi(), element);
  if (!target) return target.error();
  if (target->inTree && action == "AXRaise") {
    // An element is raised with its window.
    auto window = copyAttributeValue(element, "AXWindow");
    if (!window) return window.error();
    const auto* windowElement = std::get_if<ElementRef>(&*window);
    if (windowElement == nullptr || X11AtspiTree::isTreeNode(windowElement->node)) return AXError::actionUnsupported;
    return performAction(*windowElement, action);
  }
  if (target->inTree) return atspi().tree.perform(element, action);
  if (!target->window || action != "AXRaise") return AXError::actionUnsupported;
  if (core_->windows.hasWindowManager()) {
    core_->sendToRoot(target->window->id, core_->atoms._NET_RESTACK_WINDOW, {kSourcePager, XCB_WINDOW_NONE, kStackAbove, 0, 0});
  } else {
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(core_->requests->raw(), target->window->id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    core_->requests->flush();
  }
  return AXError::success;
}

bool X11Desktop::hasWindowNumberLookup() { return true; }

Result<ElementRef, AXError> X11Desktop::elementAtPosition(Point point) {
  const auto listed = core_->listedWindows();
  if (!listed) return tl::unexpected(AXError::cannotComplete);
  const auto root = core_->coordinateSpace().toRoot(point);
  for (const auto& window : *listed) {
    if (window.isOnScreen() && window.pid && window.rootBounds.contains(root)) {
      return deepestInWindow(*core_, atspi(), window, root);
    }
  }
  return tl::unexpected(AXError::noValue);
}

Result<ElementRef, AXError> X11Desktop::applicationElementAtPosition(ElementRef application, float x, float y) {
  if (application.node != 0) return tl::unexpected(AXError::illegalArgument);
  const auto listed = core_->listedWindows();
  if (!listed) return tl::unexpected(AXError::cannotComplete);
  const auto root = core_->coordinateSpace().toRoot(Point{x, y});
  for (const auto& window : *listed) {
    if (window.pid == application.pid && window.isOnScreen() && window.rootBounds.contains(root)) {
      return deepestInWindow(*core_, atspi(), window, root);
    }
  }
  return tl::unexpected(AXError::noValue);
}

AXError X11Desktop::windowNumber(ElementRef element, std::uint32_t& number) {
  auto target = resolve(*core_, atspi(), element);
  if (!target) return target.error();
  if (!target->window) return AXError::illegalArgument;
  number = target->window->id;
  return AXError::success;
}

}  // namespace zelvora::desktop::x11
