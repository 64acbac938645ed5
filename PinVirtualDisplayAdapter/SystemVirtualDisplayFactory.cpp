#include "PinVirtualDisplayAdapter/SystemVirtualDisplayFactory.hpp"

#include <algorithm>
#include <cmath>

#include "PinVirtualDisplayAdapter/StageIdentity.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Sleep.hpp"

namespace zelvora {

using namespace std::chrono_literals;

namespace {

constexpr auto kPause = 50ms;
constexpr int kActiveChecks = 60;
constexpr int kModeChecks = 40;
constexpr int kRemovalChecks = 60;
constexpr int kPlacementChecks = 30;
constexpr int kApplications = 3;
constexpr auto kSettlePause = 300ms;

bool isActive(desktop::DisplayRegistry& registry, std::uint32_t display) {
  const auto active = registry.activeDisplays();
  return active && std::find(active->begin(), active->end(), display) != active->end();
}

bool anyActive(desktop::DisplayRegistry& registry, const std::vector<std::uint32_t>& displays) {
  const auto active = registry.activeDisplays();
  if (!active) return false;
  return std::any_of(displays.begin(), displays.end(), [&](std::uint32_t display) {
    return std::find(active->begin(), active->end(), display) != active->end();
  });
}

std::string joined(const std::vector<std::uint32_t>& displays) {
  std::string text = "[";
  for (std::size_t i = 0; i < displays.size(); ++i) text += (i ? ", " : "") + std::to_string(displays[i]);
  return text + "]";
}

}  // namespace

struct SystemVirtualDisplayFactory::State {
  runtime::Env& env;
  desktop::VirtualDisplays& backend;
  desktop::DisplayRegistry& registry;
  foundation::Logger log;
  runtime::Actor actor;
  // The factory's references to the displays it made; dropping one lets the system remove it.
  std::map<std::uint32_t, std::unique_ptr<PVDDisplay>> handles;

  std::optional<StageDisplay> registerDisplay(Size size, std::uint32_t scale, double refreshRate,
                                              const std::vector<std::uint32_t>& serials) {
    for (const auto serial : serials) {
      auto display = PVDDisplay::create(backend, static_cast<std::uint32_t>(size.width),
                                        static_cast<std::uint32_t>(size.height), scale, refreshRate, serial,
                                        std::string(stage::displayName));
      if (!display) continue;
      const auto id = display->displayID();
      handles[id] = std::move(display);
      return StageDisplay{id, serial};
    }
    return std::nullopt;
  }
};

SystemVirtualDisplayFactory::SystemVirtualDisplayFactory(runtime::Env& env, desktop::VirtualDisplays& backend,
                                                         desktop::DisplayRegistry& registry, foundation::Logger log)
    : state_(std::make_shared<State>(State{env, backend, registry, std::move(log),
                                           runtime::Actor(env, "zelvora.virtual-display-factory"), {}})) {}

runtime::Async<Result<StageDisplay, StageError>> SystemVirtualDisplayFactory::create(
    Size size, std::uint32_t scale, double refreshRate, std::vector<std::uint32_t> serials,
    std::vector<std::uint32_t> after) {
  auto state = state_;
  auto work = [state, size, scale, refreshRate, serials = std::move(serials), after = std::move(after)] {
    return createOnActor(state, size, scale, refreshRate, serials, after);
  };
  co_return co_await runtime::callOn(state->actor.executor(), std::move(work));
}

Rect SystemVirtualDisplayFactory::bounds(std::uint32_t display) { return state_->registry.displayBounds(display); }

runtime::Async<void> SystemVirtualDisplayFactory::remove(std::vector<std::uint32_t> displays) {
  auto state = state_;
  auto work = [state, displays = std::move(displays)] { return removeOnActor(state, displays); };
  co_await runtime::callOn(state->actor.executor(), std::move(work));
}

runtime::Async<Result<StageDisplay, StageError>> SystemVirtualDisplayFactory::createOnActor(
    std::shared_ptr<State> state, Size size, std::uint32_t scale, double refreshRate,
    std::vector<std::uint32_t> serials, std::vector<std::uint32_t> after) {
  const auto made = state->registerDisplay(size, scale, refreshRate, serials);
  if (!made) co_return make_unexpected(StageError::creationFailed);

  bool placed = co_await waitUntilActive(state->env, state->registry, made->id);
  if (placed) placed = co_await waitUntilScale(state->env, state->registry, made->id, size, scale);
  // A system that places its displays itself keeps them out of the way already, and moves none.
  if (placed && !state->backend.placesDisplaysItself()) {
    after.push_back(made->id);
    placed = co_await arrange(state, after);
  }
  if (placed) co_return *made;

  state->log.error("建屏失败 " + std::to_string(std::llround(size.width)) + "×" +
                   std::to_string(std::llround(size.height)) + "×" + std::to_string(scale) +
                   "：mode=" + modeText(state->registry, made->id));
  std::vector<std::uint32_t> newDisplay = {made->id};
  co_await removeOnActor(state, std::move(newDisplay));
  co_return make_unexpected(StageError::creationFailed);
}

runtime::Async<void> SystemVirtualDisplayFactory::removeOnActor(std::shared_ptr<State> state,
                                                                std::vector<std::uint32_t> displays) {
  for (const auto display : displays) state->handles.erase(display);
  // Bounded: a display the system keeps listing must not hold the factory, and every stage
  // operation waiting behind it, for good.
  for (int check = 1; anyActive(state->registry, displays); ++check) {
    if (check == kRemovalChecks) {
      state->log.error("移除虚拟屏后系统仍列出 " + joined(displays) + "，不再等待");
      co_return;
    }
    co_await runtime::sleep(state->env, kPause);
  }
}

runtime::Async<bool> SystemVirtualDisplayFactory::waitUntilActive(runtime::Env& env, desktop::DisplayRegistry& registry,
                                                                  std::uint32_t display) {
  for (int check = 1;; ++check) {
    if (isActive(registry, display)) co_return true;
    if (check == kActiveChecks) co_return false;
    co_await runtime::sleep(env, kPause);
  }
}

runtime::Async<bool> SystemVirtualDisplayFactory::waitUntilScale(runtime::Env& env, desktop::DisplayRegistry& registry,
                                                                 std::uint32_t display, Size points,
                                                                 std::uint32_t scale) {
  const auto width = static_cast<std::uint32_t>(points.width);
  const auto height = static_cast<std::uint32_t>(points.height);
  const desktop::DisplayMode wanted{width, height, width * scale, height * scale};
  for (int check = 1;; ++check) {
    if (registry.currentMode(display) == wanted) co_return true;
    if (check == kModeChecks) co_return false;
    co_await runtime::sleep(env, kPause);
  }
}

std::string SystemVirtualDisplayFactory::modeText(desktop::DisplayRegistry& registry, std::uint32_t display) {
  const auto mode = registry.currentMode(display);
  if (!mode) return "无模式";
  return "点 " + std::to_string(mode->width) + "×" + std::to_string(mode->height) + " 像素 " +
         std::to_string(mode->pixelWidth) + "×" + std::to_string(mode->pixelHeight);
}

namespace {

struct Placement {
  std::uint32_t display;
  Point origin;
};

// Each display's top-right corner on the bottom-left corner of the one before it, starting from
// the main display: a chain running down and to the left that touches only at corners.
std::vector<Placement> chainTargets(desktop::DisplayRegistry& registry, const std::vector<std::uint32_t>& displays) {
  const Rect main = registry.displayBounds(registry.mainDisplay());
  double x = main.minX();
  double y = main.maxY();
  std::vector<Placement> targets;
  for (const auto display : displays) {
    const Rect bounds = registry.displayBounds(display);
    x -= bounds.width();
    targets.push_back({display, Point{x, y}});
    y += bounds.height();
  }
  return targets;
}

bool apply(desktop::DisplayRegistry& registry, const std::vector<Placement>& targets) {
  auto configuration = registry.beginConfiguration();
  if (!configuration) return false;
  for (const auto& target : targets) {
    configuration->configureOrigin(target.display, static_cast<std::int32_t>(std::trunc(target.origin.x)),
                                   static_cast<std::int32_t>(std::trunc(target.origin.y)));
  }
  return configuration->complete();
}

bool allInPlace(desktop::DisplayRegistry& registry, const std::vector<Placement>& targets) {
  return std::all_of(targets.begin(), targets.end(), [&](const Placement& target) {
    return registry.displayBounds(target.display).origin == target.origin;
  });
}

}  // namespace

runtime::Async<bool> SystemVirtualDisplayFactory::arrange(std::shared_ptr<State> state,
                                                          std::vector<std::uint32_t> displays) {
  auto& registry = state->registry;
  const auto targets = chainTargets(registry, displays);
  for (int application = 0; application < kApplications; ++application) {
    if (!apply(registry, targets)) co_return false;
    bool inPlace = allInPlace(registry, targets);
    for (int check = 1; !inPlace && check < kPlacementChecks; ++check) {
      co_await runtime::sleep(state->env, kPause);
      inPlace = allInPlace(registry, targets);
    }
    if (!inPlace) continue;
    co_await runtime::sleep(state->env, kSettlePause);
    if (allInPlace(registry, targets)) co_return true;
  }
  co_return false;
}

}  // namespace zelvora
