// VirtualDisplayStage: the off-screen stage. It owns the virtual displays that its factory makes
// and leases rectangles on them, one per hidden source window. Displays are made lazily, when a
// reservation finds no room, and removed only to change their pixel scale or on tear-down; the
// scale follows the setting while no lease is held. Operations run one at a time on the stage's
// actor, re-entrant where they wait for a creation or a removal; callers on any executor are
// resumed on their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PinCore/OffscreenStage.hpp"
#include "PinVirtualDisplayAdapter/StageIdentity.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayFactory.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/VirtualDisplays.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora {

namespace detail {
struct StageState;
}

class VirtualDisplayStage final : public OffscreenStage {
 public:
  // The display mode a creation asks for: its size in points and its pixel scale.
  struct Mode {
    Size size;
    std::uint32_t scale = 1;

    static constexpr Size largest{3840, 2160};
    friend bool operator==(const Mode&, const Mode&) = default;
  };

  // The wanted pixel scale, read at every reservation; any thread. 0 counts as 1.
  using PixelScale = std::function<std::uint32_t()>;

  static constexpr const auto& serialPool = stage::serialPool;

  // True when the desktop backend can make virtual displays at all (it offers them); without them
  // the application makes no stage and hides no source windows.
  static bool isAvailable(const desktop::VirtualDisplays* backend) { return backend != nullptr; }
  // Whether the display is one of the stage's own, by the identity numbers every stage display
  // carries. Any thread.
  static bool isOwnVirtualDisplay(desktop::Displays& displays, desktop::DisplayID display);

  // `log` is category "stage".
  VirtualDisplayStage(runtime::Env& env, PixelScale pixelScale, double refreshRate,
                      std::shared_ptr<VirtualDisplayFactory> factory, foundation::Logger log);

  runtime::Async<Result<StageSlot, StageError>> reserve(Size fitting) override;
  runtime::Async<void> release(StageSlot slot) override;
  runtime::Async<std::vector<StageSlot>> slots() override;
  runtime::Async<std::vector<Rect>> area() override;
  // Removes every stage display when no lease is held.
  runtime::Async<void> tearDown();

 private:
  std::shared_ptr<detail::StageState> state_;
};

}  // namespace zelvora
