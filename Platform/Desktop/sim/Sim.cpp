// The simulated desktop: the scripting calls, the workspace and the displays.
#include "Platform/Desktop/sim/Sim.hpp"

#include <algorithm>
#include <asio/post.hpp>

#include "Platform/Base/Check.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace detail {

SimWindow* SimState::window(WindowNumber number) {
  auto found = std::find_if(windows.begin(), windows.end(), [&](const SimWindow& w) { return w.number == number; });
  return found == windows.end() ? nullptr : &*found;
}

const SimWindow* SimState::window(WindowNumber number) const {
  return const_cast<SimState*>(this)->window(number);
}

SimApp* SimState::app(std::int32_t pid) {
  auto found = apps.find(pid);
  return found == apps.end() ? nullptr : &found->second;
}

bool SimState::isOnScreen(const SimWindow& window) const {
  auto owner = apps.find(window.owner);
  const bool appShown = owner == apps.end() || (!owner->second.info.isHidden && !owner->second.info.isTerminated);
  return appShown && !window.isMinimized && !window.isOrderedOut;
}

namespace {

void shiftElementPositions(SimApp& app, std::uint64_t node, double dx, double dy) {
  auto found = app.elements.find(node);
  if (found == app.elements.end()) return;
  for (const auto child : found->second.children) {
    auto& element = app.elements[child];
    if (auto position = element.attributes.find("AXPosition"); position != element.attributes.end()) {
      if (auto* point = std::get_if<Point>(&position->second)) *point = Point{point->x + dx, point->y + dy};
    }
    shiftElementPositions(app, child, dx, dy);
  }
}

}  // namespace

void SimState::setWindowBounds(SimWindow& window, const Rect& bounds) {
  const double dx = bounds.minX() - window.bounds.minX();
  const double dy = bounds.minY() - window.bounds.minY();
  window.bounds = bounds;
  auto* owner = app(window.owner);
  if (owner == nullptr || !window.element || (dx == 0 && dy == 0)) return;
  shiftElementPositions(*owner, *window.element, dx, dy);
}

void SimState::removeElementTree(SimApp& owner, std::uint64_t node) {
  auto found = owner.elements.find(node);
  if (found == owner.elements.end()) return;
  const auto children = std::move(found->second.children);
  owner.elements.erase(found);
  for (const auto child : children) removeElementTree(owner, child);
}

void SimState::charge(runtime::Duration duration) {
  if (duration <= runtime::Duration::zero()) return;
  timeSpentAnswering += duration;
  if (spendTime) spendTime(duration);
}

}  // namespace detail

namespace {

// Posts one notification to a subscriber; it is dropped when the subscription ended meanwhile.
std::function<void()> notification(const detail::SimSubscriber<RunningApplication>& subscriber, RunningApplication app) {
  return [subscriber, app] {
    auto deliver = [handler = subscriber.handler, active = subscriber.active, app] {
      if (active->load()) handler(app);
    };
    asio::post(subscriber.executor, std::move(deliver));
  };
}

void run(const std::vector<std::function<void()>>& posts) {
  for (const auto& post : posts) post();
}

}  // namespace

Sim::Sim(std::int32_t ownPID) : state_(std::make_unique<detail::SimState>()) {
  state_->ownPID = ownPID;
  state_->apps[ownPID].info =
      RunningApplication{.pid = ownPID, .bundleID = "com.zelvora.app", .localizedName = "Zelvora", .bundleURL = std::nullopt};
  state_->apps[ownPID].elements[0];
}

Sim::~Sim() = default;

DisplayID Sim::addDisplay(const SimDisplaySpec& spec) {
  Lock lock(mutex_);
  detail::SimDisplay display{.id = state_->nextDisplayID++, .bounds = spec.bounds, .scale = spec.scale,
                             .vendor = spec.vendor, .model = spec.model, .menuBarHeight = spec.menuBarHeight,
                             .dockHeight = spec.dockHeight};
  if (state_->displays.empty()) state_->mainDisplay = display.id;
  state_->displays.push_back(display);
  return display.id;
}

void Sim::setMainDisplay(DisplayID display) {
  Lock lock(mutex_);
  state_->mainDisplay = display;
}

void Sim::addApp(const SimAppSpec& spec) {
  Lock lock(mutex_);
  ZELVORA_CHECK(spec.pid != state_->ownPID || state_->app(spec.pid) != nullptr, "this program is always there");
  auto& app = state_->apps[spec.pid];
  app.info = RunningApplication{.pid = spec.pid, .bundleID = spec.bundleID, .localizedName = spec.name,
                                .bundleURL = spec.bundleURL};
  app.elements[0];
}

WindowNumber Sim::openWindow(const SimWindowSpec& spec) {
  Lock lock(mutex_);
  auto* app = state_->app(spec.owner);
  ZELVORA_CHECK(app != nullptr && !app->info.isTerminated, "a window needs a running application");
  detail::SimWindow window;
  window.number = state_->nextWindowNumber++;
  window.owner = spec.owner;
  window.layer = spec.layer;
  window.alpha = spec.alpha;
  window.bounds = spec.bounds;
  window.title = spec.title;
  window.isDesktopElement = spec.isDesktopElement;
  if (spec.hasElement) {
    const auto node = state_->nextNode++;
    auto& element = app->elements[node];
    element.window = window.number;
    if (!spec.subrole.empty()) element.attributes["AXSubrole"] = spec.subrole;
    window.element = node;
    app->elements[0].children.push_back(node);
  }
  state_->windows.insert(state_->windows.begin(), std::move(window));
  return state_->windows.front().number;
}

void Sim::draw(WindowNumber number, PixelImage pixels) {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) window->pixels = std::move(pixels);
}

std::optional<PixelImage> Sim::pixels(WindowNumber number) const {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) return window->pixels;
  return std::nullopt;
}

std::optional<Rect> Sim::bounds(WindowNumber number) const {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) return window->bounds;
  return std::nullopt;
}

void Sim::setBounds(WindowNumber number, const Rect& bounds) {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) state_->setWindowBounds(*window, bounds);
}

void Sim::setTitle(WindowNumber number, std::optional<std::string> title) {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) window->title = std::move(title);
}

void Sim::setAlpha(WindowNumber number, double alpha) {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) window->alpha = alpha;
}

void Sim::raise(WindowNumber number) {
  Lock lock(mutex_);
  auto& windows = state_->windows;
  auto found = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w.number == number; });
  if (found != windows.end()) std::rotate(windows.begin(), found, found + 1);
}

void Sim::setMinimized(WindowNumber number, bool minimized) {
  std::vector<std::function<void()>> posts;
  {
    Lock lock(mutex_);
    auto* window = state_->window(number);
    if (window == nullptr) return;
    if (minimized && !window->isMinimized) posts = minimizedNotificationsLocked(*window);
    window->isMinimized = minimized;
  }
  run(posts);
}

void Sim::setOrderedOut(WindowNumber number, bool orderedOut) {
  Lock lock(mutex_);
  if (auto* window = state_->window(number)) window->isOrderedOut = orderedOut;
}

void Sim::closeWindow(WindowNumber number) {
  Lock lock(mutex_);
  auto* window = state_->window(number);
  if (window == nullptr) return;
  // The window's elements die with it: whoever still holds one gets invalid-element answers.
  if (auto* app = state_->app(window->owner); app && window->element) {
    auto& roots = app->elements[0].children;
    std::erase(roots, *window->element);
    state_->removeElementTree(*app, *window->element);
  }
  std::erase_if(state_->windows, [&](const auto& w) { return w.number == number; });
}

void Sim::hideApp(std::int32_t pid) { hide(pid); }
void Sim::unhideApp(std::int32_t pid) { unhide(pid); }

void Sim::activateApp(std::int32_t pid) { activate(pid); }

void Sim::quitApp(std::int32_t pid) {
  std::vector<std::function<void()>> posts;
  {
    Lock lock(mutex_);
    auto* app = state_->app(pid);
    if (app == nullptr || app->info.isTerminated || pid == state_->ownPID) return;
    std::erase_if(state_->windows, [&](const auto& w) { return w.owner == pid; });
    app->elements.clear();
    app->info.isTerminated = true;
    app->info.isActive = false;
    if (state_->frontmost == pid) state_->frontmost.reset();
    for (const auto& [id, subscriber] : state_->terminationSubscribers) posts.push_back(notification(subscriber, app->info));
    for (auto& told : postingThreadTerminationsLocked(app->info)) posts.push_back(std::move(told));
  }
  run(posts);
}

void Sim::movePointer(Point topLeft) {
  Lock lock(mutex_);
  state_->pointer = topLeft;
}

std::optional<ElementRef> Sim::windowElement(WindowNumber number) const {
  Lock lock(mutex_);
  auto* window = state_->window(number);
  if (window == nullptr || !window->element) return std::nullopt;
  return ElementRef{window->owner, *window->element};
}

ElementRef Sim::addElement(ElementRef parent, const SimElementSpec& spec) {
  Lock lock(mutex_);
  auto* app = state_->app(parent.pid);
  ZELVORA_CHECK(app != nullptr && app->elements.contains(parent.node), "the parent element exists");
  const auto node = state_->nextNode++;
  auto& element = app->elements[node];
  element.parent = parent.node;
  element.attributes["AXRole"] = spec.role;
  for (const auto& [name, value] : spec.attributes) element.attributes[name] = value;
  app->elements[parent.node].children.push_back(node);
  return ElementRef{parent.pid, node};
}

void Sim::setElementAttribute(ElementRef ref, const std::string& attribute, AXValue value) {
  Lock lock(mutex_);
  if (auto* app = state_->app(ref.pid); app && app->elements.contains(ref.node)) {
    app->elements[ref.node].attributes[attribute] = std::move(value);
  }
}

void Sim::removeElementAttribute(ElementRef ref, const std::string& attribute) {
  Lock lock(mutex_);
  if (auto* app = state_->app(ref.pid); app && app->elements.contains(ref.node)) {
    app->elements[ref.node].attributes.erase(attribute);
  }
}

// --- Displays ---

Result<std::vector<DisplayID>, DisplayError> Sim::activeDisplays() {
  Lock lock(mutex_);
  if (state_->activeDisplaysFail) return make_unexpected(DisplayError::unavailable);
  detail::settleVirtualDisplays(*state_);
  std::vector<DisplayID> ids;
  for (const auto& display : state_->displays) {
    if (detail::isListed(*state_, display)) ids.push_back(display.id);
  }
  return ids;
}

DisplayID Sim::mainDisplay() {
  Lock lock(mutex_);
  return state_->mainDisplay;
}

namespace {
const detail::SimDisplay* findDisplay(const detail::SimState& state, DisplayID id) {
  auto found = std::find_if(state.displays.begin(), state.displays.end(), [&](const auto& d) { return d.id == id; });
  return found == state.displays.end() ? nullptr : &*found;
}

// A rectangle in top-left coordinates seen from the screens' bottom-left origin.
Rect flip(const Rect& rect, double primaryHeight) {
  return Rect(rect.minX(), primaryHeight - rect.maxY(), rect.width(), rect.height());
}

Screen screenOf(const detail::SimDisplay& display, double primaryHeight) {
  const Rect& b = display.bounds;
  const Rect visible(b.minX(), b.minY() + display.menuBarHeight, b.width(),
                     std::max(0.0, b.height() - display.menuBarHeight - display.dockHeight));
  return Screen{flip(b, primaryHeight), flip(visible, primaryHeight)};
}
}  // namespace

Rect Sim::displayBounds(DisplayID id) {
  Lock lock(mutex_);
  detail::settleVirtualDisplays(*state_);
  const auto* display = findDisplay(*state_, id);
  return display ? display->bounds : Rect();
}

std::uint32_t Sim::vendorNumber(DisplayID id) {
  Lock lock(mutex_);
  const auto* display = findDisplay(*state_, id);
  return display ? display->vendor : 0;
}

std::uint32_t Sim::modelNumber(DisplayID id) {
  Lock lock(mutex_);
  const auto* display = findDisplay(*state_, id);
  return display ? display->model : 0;
}

std::vector<Screen> Sim::screens() {
  Lock lock(mutex_);
  std::vector<Screen> result;
  if (!state_->screensAvailable || state_->displays.empty()) return result;
  detail::settleVirtualDisplays(*state_);
  const double primaryHeight = state_->displays.front().bounds.height();
  for (const auto& display : state_->displays) {
    if (detail::isListed(*state_, display)) result.push_back(screenOf(display, primaryHeight));
  }
  return result;
}

std::optional<Screen> Sim::mainScreen() {
  Lock lock(mutex_);
  if (!state_->screensAvailable || state_->displays.empty()) return std::nullopt;
  const auto* display = findDisplay(*state_, state_->mainDisplay);
  if (display == nullptr) return std::nullopt;
  return screenOf(*display, state_->displays.front().bounds.height());
}

Point Sim::mouseLocation() {
  Lock lock(mutex_);
  const double primaryHeight = state_->displays.empty() ? 0 : state_->displays.front().bounds.height();
  return Point{state_->pointer.x, primaryHeight - state_->pointer.y};
}

// --- Workspace ---

std::int32_t Sim::currentProcessID() {
  Lock lock(mutex_);
  return state_->ownPID;
}

std::optional<RunningApplication> Sim::runningApplication(std::int32_t pid) {
  Lock lock(mutex_);
  if (auto* app = state_->app(pid)) return app->info;
  return std::nullopt;
}

std::optional<RunningApplication> Sim::frontmostApplication() {
  Lock lock(mutex_);
  if (!state_->frontmost) return std::nullopt;
  if (auto* app = state_->app(*state_->frontmost)) return app->info;
  return std::nullopt;
}

bool Sim::hide(std::int32_t pid) {
  std::vector<std::function<void()>> posts;
  {
    Lock lock(mutex_);
    auto* app = state_->app(pid);
    if (app == nullptr || app->info.isTerminated) return false;
    app->info.isHidden = true;
    posts = hideNotificationsLocked(app->info);
  }
  run(posts);
  return true;
}

bool Sim::unhide(std::int32_t pid) {
  Lock lock(mutex_);
  auto* app = state_->app(pid);
  if (app == nullptr || app->info.isTerminated) return false;
  app->info.isHidden = false;
  return true;
}

std::vector<std::function<void()>> Sim::activateLocked(std::int32_t pid) {
  std::vector<std::function<void()>> posts;
  auto* app = state_->app(pid);
  if (app == nullptr || app->info.isTerminated) return posts;
  if (state_->frontmost) {
    if (auto* previous = state_->app(*state_->frontmost)) previous->info.isActive = false;
  }
  state_->frontmost = pid;
  app->info.isActive = true;
  std::stable_partition(state_->windows.begin(), state_->windows.end(), [&](const auto& w) { return w.owner == pid; });
  for (const auto& [id, subscriber] : state_->activationSubscribers) posts.push_back(notification(subscriber, app->info));
  return posts;
}

bool Sim::activate(std::int32_t pid) {
  std::vector<std::function<void()>> posts;
  {
    Lock lock(mutex_);
    auto* app = state_->app(pid);
    if (app == nullptr || app->info.isTerminated) return false;
    state_->services.requests.push_back({"activate", pid});
    posts = activateLocked(pid);
  }
  run(posts);
  return true;
}

void Sim::yieldActivation(std::int32_t toPID) {
  Lock lock(mutex_);
  state_->activationYields.push_back(toPID);
  state_->services.requests.push_back({"yieldActivation", toPID});
}

void Sim::openApplication(std::string bundleURL, OpenConfiguration configuration, runtime::Executor executor,
                          std::function<void(std::optional<OpenError>)> completion) {
  std::vector<std::function<void()>> posts;
  std::optional<OpenError> outcome = OpenError::notFound;
  {
    Lock lock(mutex_);
    state_->opens.emplace_back(bundleURL, configuration);
    for (auto& [pid, app] : state_->apps) {
      if (app.info.bundleURL == bundleURL && !app.info.isTerminated) {
        outcome.reset();
        if (configuration.activates) posts = activateLocked(pid);
        break;
      }
    }
    if (state_->holdOpens) {
      state_->pendingOpens.push_back({std::move(executor), std::move(completion), outcome});
      completion = nullptr;
    }
  }
  run(posts);
  if (completion) {
    auto finish = [completion = std::move(completion), outcome] { completion(outcome); };
    asio::post(executor, std::move(finish));
  }
}

Subscription Sim::subscribe(bool activations, runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  auto active = std::make_shared<std::atomic<bool>>(true);
  std::uint64_t id = 0;
  {
    Lock lock(mutex_);
    id = state_->nextSubscriber++;
    auto& subscribers = activations ? state_->activationSubscribers : state_->terminationSubscribers;
    subscribers[id] = {std::move(executor), std::move(handler), active};
  }
  auto unregister = [this, id, activations] {
    Lock lock(mutex_);
    (activations ? state_->activationSubscribers : state_->terminationSubscribers).erase(id);
  };
  return Subscription(std::move(active), std::move(unregister));
}

Subscription Sim::observeActivations(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  return subscribe(true, std::move(executor), std::move(handler));
}

Subscription Sim::observeTerminations(runtime::Executor executor, std::function<void(RunningApplication)> handler) {
  return subscribe(false, std::move(executor), std::move(handler));
}

}  // namespace zelvora::desktop
