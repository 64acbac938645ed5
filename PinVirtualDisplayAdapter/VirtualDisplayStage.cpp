#include "PinVirtualDisplayAdapter/VirtualDisplayStage.hpp"

#include <algorithm>

#include "PinVirtualDisplayAdapter/StagePacker.hpp"
#include "Platform/Runtime/Actor.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/SharedResult.hpp"

namespace zelvora {

namespace {

constexpr double kSpacing = 16;
constexpr Size kSmallMode{2560, 1440};

struct Lease {
  std::uint32_t id = 0;
  std::uint32_t display = 0;
  Rect localFrame;
};

using SlotOutcome = Result<StageSlot, StageError>;

}  // namespace

bool VirtualDisplayStage::isOwnVirtualDisplay(desktop::Displays& displays, desktop::DisplayID display) {
  return displays.vendorNumber(display) == stage::vendorNumber && displays.modelNumber(display) == stage::productNumber;
}

namespace detail {

struct StageState {
  using PixelScale = VirtualDisplayStage::PixelScale;
  using Mode = VirtualDisplayStage::Mode;
  static constexpr const auto& serialPool = stage::serialPool;

  runtime::Env& env;
  PixelScale pixelScale;
  double refreshRate;
  std::shared_ptr<VirtualDisplayFactory> factory;
  foundation::Logger log;
  runtime::Actor actor;

  std::vector<StageDisplay> displays;
  std::optional<std::uint32_t> currentScale;  // set exactly while displays exist
  std::vector<Lease> leases;
  std::uint32_t lastLeaseID = 0;
  struct Creation {
    Mode mode;
    runtime::SharedResult<SlotOutcome> outcome;
  };
  std::optional<Creation> creation;
  std::optional<runtime::SharedResult<bool>> removal;

  std::uint32_t requestedScale() const {
    const auto scale = pixelScale ? pixelScale() : 1;
    return scale == 0 ? 1 : scale;
  }

  std::optional<StageSlot> allocate(Size size) {
    for (const auto& display : displays) {
      const Rect bounds = factory->bounds(display.id);
      // A display that has gone away reports empty bounds.
      if (!(bounds.height() > StageSlot::menuBarAllowance)) continue;
      std::vector<Rect> occupied;
      for (const auto& lease : leases) {
        if (lease.display == display.id) occupied.push_back(lease.localFrame);
      }
      const Rect area(0, StageSlot::menuBarAllowance, bounds.width(), bounds.height() - StageSlot::menuBarAllowance);
      const auto placed = StagePacker::place(size, area, occupied, kSpacing);
      if (!placed) continue;
      leases.push_back(Lease{++lastLeaseID, display.id, *placed});
      return StageSlot{lastLeaseID, placed->offsetBy(bounds.minX(), bounds.minY())};
    }
    return std::nullopt;
  }

  std::vector<std::uint32_t> freeSerials() const {
    std::vector<std::uint32_t> free;
    for (const auto serial : serialPool) {
      const bool used = std::any_of(displays.begin(), displays.end(), [&](const auto& d) { return d.serial == serial; });
      if (!used) free.push_back(serial);
    }
    return free;
  }

  std::vector<std::uint32_t> displayIDs() const {
    std::vector<std::uint32_t> ids;
    for (const auto& display : displays) ids.push_back(display.id);
    return ids;
  }

  Mode modeFor(Size size, std::uint32_t scale) const {
    const bool small = scale == 1 && size.width <= kSmallMode.width &&
                       size.height <= kSmallMode.height - StageSlot::menuBarAllowance;
    return Mode{small ? kSmallMode : Mode::largest, scale};
  }
};

}  // namespace detail

namespace {

using State = detail::StageState;

bool fitsLargestDisplay(Size size) {
  return size.width > 0 && size.height > 0 && size.width <= VirtualDisplayStage::Mode::largest.width &&
         size.height <= VirtualDisplayStage::Mode::largest.height - StageSlot::menuBarAllowance;
}

runtime::Async<void> runCreation(std::shared_ptr<State> state, VirtualDisplayStage::Mode mode, Size size,
                                 std::vector<std::uint32_t> serials, runtime::SharedResult<SlotOutcome> outcome) {
  auto made = co_await state->factory->create(mode.size, mode.scale, state->refreshRate, std::move(serials),
                                              state->displayIDs());
  if (!made) {
    state->creation.reset();
    outcome.fulfil(make_unexpected(made.error()));
    co_return;
  }
  state->displays.push_back(*made);
  state->currentScale = mode.scale;
  const auto slot = state->allocate(size);
  state->creation.reset();
  // A new display without room for the window (its bounds differ from the mode) stays.
  outcome.fulfil(slot ? SlotOutcome(*slot) : make_unexpected(StageError::creationFailed));
}

runtime::Async<void> runRemoval(std::shared_ptr<State> state, std::vector<std::uint32_t> displays,
                                runtime::SharedResult<bool> done) {
  co_await state->factory->remove(std::move(displays));
  state->displays.clear();
  state->currentScale.reset();
  state->removal.reset();
  done.fulfil(true);
}

runtime::Async<void> removeDisplays(std::shared_ptr<State> state) {
  if (state->displays.empty()) co_return;
  runtime::SharedResult<bool> done;
  state->removal = done;
  spawn(state->env, state->actor.executor(), "stage display removal", runRemoval(state, state->displayIDs(), done));
  co_await done.value();
}

std::string scaleLine(std::uint32_t current, std::uint32_t requested) {
  return "舞台仍有租约，沿用 " + std::to_string(current) + " 倍；设置请求 " + std::to_string(requested) + " 倍";
}

runtime::Async<SlotOutcome> reserveOnStage(std::shared_ptr<State> state, Size size) {
  const auto requested = state->requestedScale();
  if (!fitsLargestDisplay(size)) co_return make_unexpected(StageError::windowTooLarge);

  std::optional<std::pair<VirtualDisplayStage::Mode, StageError>> remembered;
  for (;;) {
    if (state->removal) {
      auto removal = *state->removal;
      co_await removal.value();
      continue;
    }
    if (state->creation) {
      auto creation = *state->creation;
      const auto outcome = co_await creation.outcome.value();
      if (outcome && !*outcome) remembered = std::pair(creation.mode, outcome->error());
      continue;
    }
    if (state->currentScale && *state->currentScale != requested) {
      if (!state->leases.empty()) {
        state->log.info(scaleLine(*state->currentScale, requested));
        break;
      }
      co_await removeDisplays(state);
      continue;
    }
    break;
  }

  if (auto slot = state->allocate(size)) co_return *slot;

  const auto mode = state->modeFor(size, state->currentScale.value_or(requested));
  if (remembered && remembered->first == mode) co_return make_unexpected(remembered->second);
  auto serials = state->freeSerials();
  if (serials.empty()) co_return make_unexpected(StageError::creationFailed);

  runtime::SharedResult<SlotOutcome> outcome;
  state->creation = State::Creation{mode, outcome};
  spawn(state->env, state->actor.executor(), "stage display creation",
        runCreation(state, mode, size, std::move(serials), outcome));
  const auto result = co_await outcome.value();
  if (!result) co_return make_unexpected(StageError::creationFailed);
  co_return *result;
}

runtime::Async<void> tearDownOnStage(std::shared_ptr<State> state) {
  if (!state->leases.empty()) co_return;
  while (state->creation) {
    auto creation = *state->creation;
    co_await creation.outcome.value();
    if (!state->leases.empty()) co_return;
  }
  if (state->removal) {
    auto removal = *state->removal;
    co_await removal.value();
    co_return;
  }
  co_await removeDisplays(state);
}

}  // namespace

VirtualDisplayStage::VirtualDisplayStage(runtime::Env& env, PixelScale pixelScale, double refreshRate,
                                         std::shared_ptr<VirtualDisplayFactory> factory, foundation::Logger log)
    : state_(std::make_shared<detail::StageState>(detail::StageState{env, std::move(pixelScale), refreshRate, std::move(factory), std::move(log),
                                           runtime::Actor(env, "zelvora.virtual-display-stage"), {}, std::nullopt, {},
                                           0, std::nullopt, std::nullopt})) {}

runtime::Async<Result<StageSlot, StageError>> VirtualDisplayStage::reserve(Size fitting) {
  auto state = state_;
  auto work = [state, fitting] { return reserveOnStage(state, fitting); };
  co_return co_await runtime::callOn(state->actor.executor(), std::move(work));
}

runtime::Async<void> VirtualDisplayStage::release(StageSlot slot) {
  auto state = state_;
  auto work = [state, id = slot.id] { std::erase_if(state->leases, [&](const Lease& lease) { return lease.id == id; }); };
  co_await runtime::callOn(state->actor.executor(), std::move(work));
}

runtime::Async<std::vector<StageSlot>> VirtualDisplayStage::slots() {
  auto state = state_;
  auto work = [state] {
    std::vector<StageSlot> result;
    for (const auto& display : state->displays) {
      const Rect bounds = state->factory->bounds(display.id);
      for (const auto& lease : state->leases) {
        if (lease.display != display.id) continue;
        result.push_back(StageSlot{lease.id, lease.localFrame.offsetBy(bounds.minX(), bounds.minY())});
      }
    }
    return result;
  };
  co_return co_await runtime::callOn(state->actor.executor(), std::move(work));
}

runtime::Async<std::vector<Rect>> VirtualDisplayStage::area() {
  auto state = state_;
  auto work = [state] {
    std::vector<Rect> result;
    for (const auto& display : state->displays) result.push_back(state->factory->bounds(display.id));
    return result;
  };
  co_return co_await runtime::callOn(state->actor.executor(), std::move(work));
}

runtime::Async<void> VirtualDisplayStage::tearDown() {
  auto state = state_;
  auto work = [state] { return tearDownOnStage(state); };
  co_await runtime::callOn(state->actor.executor(), std::move(work));
}

}  // namespace zelvora
