// The simulated desktop's side of element picking: the hit test of one application, elements
// that vanish, and the bookkeeping behind read hooks and recorded writes.
#include <algorithm>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace {

// The child of `node` whose frame ("AXPosition" and "AXSize") holds the point; the one added last
// is in front.
std::optional<std::uint64_t> childAt(const detail::SimApp& app, std::uint64_t node, Point point) {
  const auto& children = app.elements.at(node).children;
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    const auto& attributes = app.elements.at(*child).attributes;
    auto position = attributes.find("AXPosition");
    auto size = attributes.find("AXSize");
    if (position == attributes.end() || size == attributes.end()) continue;
    const auto* origin = std::get_if<Point>(&position->second);
    const auto* extent = std::get_if<Size>(&size->second);
    if (origin && extent && Rect(*origin, *extent).contains(point)) return *child;
  }
  return std::nullopt;
}

// The application's frontmost on-screen window under the point: higher layers first.
const detail::SimWindow* frontWindowOf(const detail::SimState& state, std::int32_t pid, Point point) {
  const detail::SimWindow* front = nullptr;
  for (const auto& window : state.windows) {
    if (window.owner != pid || !state.isOnScreen(window) || !window.bounds.contains(point)) continue;
    if (front == nullptr || window.layer > front->layer) front = &window;
  }
  return front;
}

}  // namespace

namespace detail {

std::optional<AXError> recordWrite(SimElementPickingState& state, ElementRef element, std::string_view attribute,
                                   const AXValue& value) {
  SimAttributeKey key{element.pid, element.node, std::string(attribute)};
  state.writtenValues[key].push_back(value);
  if (auto refused = state.ineffectiveWrites.find(key); refused != state.ineffectiveWrites.end()) return refused->second;
  return std::nullopt;
}

}  // namespace detail

void Sim::noteAccessibilityRead() {
  std::function<void()> hook;
  {
    Lock lock(mutex_);
    auto& picking = state_->elementPicking;
    ++picking.accessibilityReads;
    if (auto found = picking.readHooks.find(picking.accessibilityReads); found != picking.readHooks.end()) {
      hook = std::move(found->second);
      picking.readHooks.erase(found);
    }
  }
  if (hook) hook();
}

Result<ElementRef, AXError> Sim::applicationElementAtPosition(ElementRef application, float x, float y) {
  noteAccessibilityRead();
  Lock lock(mutex_);
  state_->charge(state_->readCost);
  auto answering = answeringElement(ElementRef{application.pid, 0});
  if (!answering) return make_unexpected(answering.error());
  if (application.node != 0) return make_unexpected(AXError::illegalArgument);
  const auto& prepared = state_->elementPicking.hitTestAnswers;
  if (auto answer = prepared.find(application.pid); answer != prepared.end()) return answer->second;

  const Point point{x, y};
  const detail::SimWindow* window = frontWindowOf(*state_, application.pid, point);
  if (window == nullptr) return make_unexpected(AXError::noValue);
  if (!window->element) return application;
  const auto& app = *state_->app(application.pid);
  std::uint64_t node = *window->element;
  while (auto child = childAt(app, node, point)) node = *child;
  return ElementRef{application.pid, node};
}

void Sim::removeElement(ElementRef ref) {
  Lock lock(mutex_);
  auto* app = state_->app(ref.pid);
  if (app == nullptr || ref.node == 0) return;
  auto found = app->elements.find(ref.node);
  if (found == app->elements.end()) return;
  if (auto parent = app->elements.find(found->second.parent); parent != app->elements.end()) {
    std::erase(parent->second.children, ref.node);
  }
  for (auto& window : state_->windows) {
    if (window.owner == ref.pid && window.element == ref.node) window.element.reset();
  }
  state_->removeElementTree(*app, ref.node);
}

}  // namespace zelvora::desktop
