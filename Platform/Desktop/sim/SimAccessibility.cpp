// The simulated desktop's element trees. Window elements read their position, size, title and
// minimised state from the window itself, so the tree and the window list never disagree.
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

std::vector<ElementRef> elementsOf(std::int32_t pid, const std::vector<std::uint64_t>& nodes) {
  std::vector<ElementRef> refs;
  for (const auto node : nodes) refs.push_back(ElementRef{pid, node});
  return refs;
}

// The windows of the application that have elements, front to back.
std::vector<ElementRef> windowElements(const detail::SimState& state, std::int32_t pid) {
  std::vector<ElementRef> refs;
  for (const auto& window : state.windows) {
    if (window.owner == pid && window.element) refs.push_back(ElementRef{pid, *window.element});
  }
  return refs;
}

Result<AXValue, AXError> attribute(const detail::SimState& state, const detail::SimApp& app, std::uint64_t node,
                                   std::string_view name) {
  const auto& element = app.elements.at(node);
  const std::int32_t pid = app.info.pid;
  if (auto failing = element.failingAttributes.find(name); failing != element.failingAttributes.end()) {
    return make_unexpected(failing->second);
  }
  if (auto stored = element.attributes.find(name); stored != element.attributes.end()) return stored->second;
  if (name == "AXChildren") return elementsOf(pid, element.children);
  if (node == 0) {
    if (name == "AXRole") return std::string("AXApplication");
    if (name == "AXWindows") return windowElements(state, pid);
    if (name == "AXTitle" && app.info.localizedName) return *app.info.localizedName;
    return make_unexpected(AXError::noValue);
  }
  if (name == "AXParent") return ElementRef{pid, element.parent};
  if (element.window) {
    const auto* window = state.window(*element.window);
    if (window == nullptr) return make_unexpected(AXError::invalidUIElement);
    if (name == "AXRole") return std::string("AXWindow");
    if (name == "AXPosition") return window->bounds.origin;
    if (name == "AXSize") return window->bounds.size;
    if (name == "AXMinimized") return window->isMinimized;
    if (name == "AXTitle" && window->title) return *window->title;
  }
  return make_unexpected(AXError::noValue);
}

}  // namespace

Result<detail::SimElement*, AXError> Sim::answeringElement(ElementRef ref) {
  if (!state_->trusted) return make_unexpected(AXError::apiDisabled);
  auto* app = state_->app(ref.pid);
  if (app == nullptr || app->info.isTerminated) return make_unexpected(AXError::cannotComplete);
  switch (app->response.kind) {
    case detail::SimResponse::Kind::prompt:
      break;
    case detail::SimResponse::Kind::slow:
      state_->charge(app->response.delay);
      break;
    case detail::SimResponse::Kind::hung:
      state_->charge(state_->messagingTimeout);
      return make_unexpected(AXError::cannotComplete);
  }
  auto element = app->elements.find(ref.node);
  if (element == app->elements.end()) return make_unexpected(AXError::invalidUIElement);
  return &element->second;
}

bool Sim::isProcessTrusted() {
  Lock lock(mutex_);
  return state_->trusted;
}

ElementRef Sim::applicationElement(std::int32_t pid) { return ElementRef{pid, 0}; }

Result<std::int32_t, AXError> Sim::processID(ElementRef ref) {
  Lock lock(mutex_);
  if (state_->app(ref.pid) == nullptr) return make_unexpected(AXError::invalidUIElement);
  return ref.pid;
}

Result<AXValue, AXError> Sim::copyAttributeValue(ElementRef ref, std::string_view name) {
  noteAccessibilityRead();
  Lock lock(mutex_);
  state_->charge(state_->readCost);
  auto element = answeringElement(ref);
  if (!element) return make_unexpected(element.error());
  ++(*element)->singleReads;
  return attribute(*state_, *state_->app(ref.pid), ref.node, name);
}

Result<std::vector<std::optional<AXValue>>, AXError> Sim::copyMultipleAttributeValues(
    ElementRef ref, std::span<const std::string_view> names) {
  noteAccessibilityRead();
  Lock lock(mutex_);
  state_->charge(state_->readCost);
  auto element = answeringElement(ref);
  if (!element) return make_unexpected(element.error());
  ++(*element)->batchedReads;
  if ((*element)->failingBatches) return make_unexpected(*(*element)->failingBatches);
  std::vector<std::optional<AXValue>> values;
  for (const auto name : names) {
    auto value = attribute(*state_, *state_->app(ref.pid), ref.node, name);
    values.emplace_back(value ? *value : AXValue(AXErrorEntry{value.error()}));
  }
  return values;
}

AXError Sim::setAttributeValue(ElementRef ref, std::string_view name, const AXValue& value) {
  Lock lock(mutex_);
  auto found = answeringElement(ref);
  if (!found) return found.error();
  auto& element = **found;
  ++element.writes[std::string(name)];
  if (const auto refused = detail::recordWrite(state_->elementPicking, ref, name, value)) return *refused;
  if (auto failing = element.failingAttributes.find(name); failing != element.failingAttributes.end()) return failing->second;
  auto* window = element.window ? state_->window(*element.window) : nullptr;
  if (element.window && window == nullptr) return AXError::invalidUIElement;
  if (window != nullptr && name == "AXPosition") {
    const auto* point = std::get_if<Point>(&value);
    if (point == nullptr) return AXError::illegalArgument;
    if (!window->ignoresMoves) {
      const Point landed{point->x + window->moveOffset.x, point->y + window->moveOffset.y};
      state_->setWindowBounds(*window, Rect(landed, window->bounds.size));
    }
    return AXError::success;
  }
  if (window != nullptr && name == "AXSize") {
    const auto* size = std::get_if<Size>(&value);
    if (size == nullptr) return AXError::illegalArgument;
    if (!window->ignoresResizes) {
      window->bounds.size = Size{size->width + window->resizeOffset.width, size->height + window->resizeOffset.height};
    }
    return AXError::success;
  }
  if (window != nullptr && name == "AXMinimized") {
    const auto* minimized = std::get_if<bool>(&value);
    if (minimized == nullptr) return AXError::illegalArgument;
    window->isMinimized = *minimized;
    return AXError::success;
  }
  element.attributes[std::string(name)] = value;
  return AXError::success;
}

AXError Sim::performAction(ElementRef ref, std::string_view action) {
  Lock lock(mutex_);
  auto found = answeringElement(ref);
  if (!found) return found.error();
  auto& element = **found;
  element.actions.emplace_back(action);
  state_->services.requests.push_back({std::string(action), ref.pid});
  if (element.window && action == "AXRaise") {
    auto& windows = state_->windows;
    auto window = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.number == *element.window; });
    if (window == windows.end()) return AXError::invalidUIElement;
    std::rotate(windows.begin(), window, window + 1);
  }
  return AXError::success;
}

bool Sim::hasWindowNumberLookup() {
  Lock lock(mutex_);
  return state_->windowNumberLookup;
}

AXError Sim::windowNumber(ElementRef ref, std::uint32_t& number) {
  Lock lock(mutex_);
  if (!state_->windowNumberLookup) return AXError::notImplemented;
  auto* app = state_->app(ref.pid);
  if (app == nullptr) return AXError::invalidUIElement;
  auto element = app->elements.find(ref.node);
  if (element == app->elements.end()) return AXError::invalidUIElement;
  if (element->second.windowNumberAnswer) {
    number = element->second.windowNumberAnswer->second;
    return element->second.windowNumberAnswer->first;
  }
  if (!element->second.window || state_->window(*element->second.window) == nullptr) return AXError::illegalArgument;
  number = *element->second.window;
  return AXError::success;
}

}  // namespace zelvora::desktop
