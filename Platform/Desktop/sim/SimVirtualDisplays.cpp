// The simulated desktop's virtual displays and its display configuration: displays made from a
// descriptor that join the active list, take their mode and move when configured, each after the
// delays a test sets, and leave when their handle is dropped.
#include <algorithm>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimModel.hpp"

namespace zelvora::desktop {

namespace detail {

void settleVirtualDisplays(SimState& state) {
  const auto now = state.virtualDisplays.now();
  for (auto& display : state.displays) {
    if (!display.virtualDisplay) continue;
    auto& pending = display.virtualDisplay->pendingOrigin;
    if (pending && pending->second <= now) {
      display.bounds.origin = pending->first;
      pending.reset();
    }
  }
  std::erase_if(state.displays, [&](const SimDisplay& display) {
    return display.virtualDisplay && display.virtualDisplay->listedUntil && *display.virtualDisplay->listedUntil <= now;
  });
}

bool isListed(const SimState& state, const SimDisplay& display) {
  return !display.virtualDisplay || display.virtualDisplay->listedFrom <= state.virtualDisplays.now();
}

}  // namespace detail

namespace {

detail::SimDisplay* findDisplay(detail::SimState& state, DisplayID id) {
  auto found = std::find_if(state.displays.begin(), state.displays.end(), [&](const auto& d) { return d.id == id; });
  return found == state.displays.end() ? nullptr : &*found;
}

runtime::Instant after(runtime::Instant start, runtime::Duration delay) {
  return delay == runtime::Duration::max() ? runtime::Instant::max() : start + delay;
}

}  // namespace

class Sim::VirtualDisplayHandle final : public VirtualDisplay {
 public:
  VirtualDisplayHandle(Sim& sim, DisplayID id, VirtualDisplayDescriptor descriptor)
      : sim_(sim), id_(id), descriptor_(std::move(descriptor)) {}
  ~VirtualDisplayHandle() override { sim_.releaseVirtualDisplay(id_); }

  bool applySettings(const VirtualDisplaySettings& settings) override {
    return sim_.applyVirtualDisplaySettings(id_, descriptor_, settings);
  }
  DisplayID displayID() const override { return id_; }

 private:
  Sim& sim_;
  DisplayID id_;
  VirtualDisplayDescriptor descriptor_;
};

class Sim::Configuration final : public DisplayConfiguration {
 public:
  explicit Configuration(Sim& sim) : sim_(sim) {}

  void configureOrigin(DisplayID display, std::int32_t x, std::int32_t y) override {
    origins_.emplace_back(display, Point{static_cast<double>(x), static_cast<double>(y)});
  }
  bool complete() override { return sim_.completeConfiguration(origins_); }

 private:
  Sim& sim_;
  std::vector<std::pair<DisplayID, Point>> origins_;
};

std::unique_ptr<VirtualDisplay> Sim::makeVirtualDisplay(const VirtualDisplayDescriptor& descriptor) {
  Lock lock(mutex_);
  auto& virtualDisplays = state_->virtualDisplays;
  virtualDisplays.descriptors.push_back(descriptor);
  if (virtualDisplays.behaviour.refusedSerials.contains(descriptor.serialNum)) return nullptr;
  return std::make_unique<VirtualDisplayHandle>(*this, state_->nextDisplayID++, descriptor);
}

bool Sim::applyVirtualDisplaySettings(DisplayID id, const VirtualDisplayDescriptor& descriptor,
                                      const VirtualDisplaySettings& settings) {
  Lock lock(mutex_);
  auto& virtualDisplays = state_->virtualDisplays;
  virtualDisplays.settings.push_back(settings);
  if (virtualDisplays.behaviour.refusesSettings || settings.modes.empty()) return false;
  const auto& mode = settings.modes.front();
  if (mode.width == 0 || mode.height == 0) return false;

  const bool hiDPI = settings.hiDPI && descriptor.maxPixelsWide > mode.width;
  const std::uint32_t pixelWidth = hiDPI ? descriptor.maxPixelsWide : mode.width;
  const std::uint32_t pixelHeight = hiDPI ? descriptor.maxPixelsHigh : mode.height;
  double right = 0;
  for (const auto& display : state_->displays) right = std::max(right, display.bounds.maxX());

  const auto now = virtualDisplays.now();
  const auto& behaviour = virtualDisplays.behaviour;
  detail::SimVirtualDisplay virtualDisplay{
      .descriptor = descriptor,
      .mode = {mode.width, mode.height, pixelWidth, pixelHeight},
      .listedFrom = after(now, behaviour.activationDelay),
      .modeFrom = behaviour.modeNeverComes ? std::nullopt : std::optional(after(now, behaviour.modeDelay)),
      .pendingOrigin = std::nullopt,
      .listedUntil = std::nullopt};
  std::erase_if(state_->displays, [&](const auto& display) { return display.id == id; });
  state_->displays.push_back(detail::SimDisplay{
      .id = id,
      .bounds = Rect(right, 0, mode.width, mode.height),
      .scale = static_cast<double>(pixelWidth) / mode.width,
      .vendor = descriptor.vendorID,
      .model = descriptor.productID,
      .menuBarHeight = 0,
      .dockHeight = 0,
      .virtualDisplay = std::move(virtualDisplay)});
  if (state_->mainDisplay == 0) state_->mainDisplay = id;
  return true;
}

void Sim::releaseVirtualDisplay(DisplayID id) {
  Lock lock(mutex_);
  auto* display = findDisplay(*state_, id);
  if (display == nullptr || !display->virtualDisplay) return;
  const auto& behaviour = state_->virtualDisplays.behaviour;
  display->virtualDisplay->listedUntil = after(state_->virtualDisplays.now(), behaviour.listedAfterRelease);
  detail::settleVirtualDisplays(*state_);
}

std::optional<DisplayMode> Sim::currentMode(DisplayID id) {
  Lock lock(mutex_);
  detail::settleVirtualDisplays(*state_);
  const auto* display = findDisplay(*state_, id);
  if (display == nullptr) return std::nullopt;
  if (!display->virtualDisplay) {
    const auto width = static_cast<std::uint32_t>(display->bounds.width());
    const auto height = static_cast<std::uint32_t>(display->bounds.height());
    return DisplayMode{width, height, static_cast<std::uint32_t>(width * display->scale),
                       static_cast<std::uint32_t>(height * display->scale)};
  }
  const auto& modeFrom = display->virtualDisplay->modeFrom;
  if (!modeFrom || *modeFrom > state_->virtualDisplays.now()) return std::nullopt;
  return display->virtualDisplay->mode;
}

std::unique_ptr<DisplayConfiguration> Sim::beginConfiguration() {
  Lock lock(mutex_);
  if (state_->virtualDisplays.behaviour.configurationRefused) return nullptr;
  return std::make_unique<Configuration>(*this);
}

bool Sim::completeConfiguration(const std::vector<std::pair<DisplayID, Point>>& origins) {
  Lock lock(mutex_);
  auto& virtualDisplays = state_->virtualDisplays;
  if (virtualDisplays.behaviour.configurationRefused) return false;
  ++virtualDisplays.completedConfigurations;
  if (virtualDisplays.behaviour.originsNeverHold) return true;
  const auto due = after(virtualDisplays.now(), virtualDisplays.behaviour.originDelay);
  for (const auto& [id, origin] : origins) {
    auto* display = findDisplay(*state_, id);
    if (display == nullptr) continue;
    if (display->virtualDisplay) {
      display->virtualDisplay->pendingOrigin = std::pair(origin, due);
    } else {
      display->bounds.origin = origin;
    }
  }
  detail::settleVirtualDisplays(*state_);
  return true;
}

}  // namespace zelvora::desktop
