// SystemVirtualDisplayFactory: makes the stage's displays through the desktop's virtual displays,
// waits until the system has brought each one up in the wanted mode, chains the stage displays
// down and to the left of the main display, and removes displays. Its operations run one at a time
// on its own actor (re-entrant at its pauses); bounds() and the static waits may run anywhere.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PinVirtualDisplayAdapter/PVDDisplay.hpp"
#include "PinVirtualDisplayAdapter/VirtualDisplayFactory.hpp"
#include "Platform/Desktop/DisplayRegistry.hpp"
#include "Platform/Desktop/VirtualDisplays.hpp"
#include "Platform/Foundation/SystemLogger.hpp"
#include "Platform/Runtime/Actor.hpp"

namespace zelvora {

class SystemVirtualDisplayFactory final : public VirtualDisplayFactory {
 public:
  // The backend and the registry must outlive the factory. `log` is category "stage".
  SystemVirtualDisplayFactory(runtime::Env& env, desktop::VirtualDisplays& backend,
                              desktop::DisplayRegistry& registry, foundation::Logger log);

  runtime::Async<Result<StageDisplay, StageError>> create(Size size, std::uint32_t scale, double refreshRate,
                                                          std::vector<std::uint32_t> serials,
                                                          std::vector<std::uint32_t> after) override;
  Rect bounds(std::uint32_t display) override;
  runtime::Async<void> remove(std::vector<std::uint32_t> displays) override;

  // Each wait checks at once and after every pause of 0.05 s; a cancelled pause ends at once and
  // the checks go on, so cancellation never ends a wait early.
  // True once the display is in the active list; at most 60 checks.
  static runtime::Async<bool> waitUntilActive(runtime::Env& env, desktop::DisplayRegistry& registry,
                                              std::uint32_t display);
  // True once the display's mode is `points` at `scale` pixels a point; at most 40 checks.
  static runtime::Async<bool> waitUntilScale(runtime::Env& env, desktop::DisplayRegistry& registry,
                                             std::uint32_t display, Size points, std::uint32_t scale);
  // "无模式", or "点 W×H 像素 w×h" for the display's current mode.
  static std::string modeText(desktop::DisplayRegistry& registry, std::uint32_t display);

 private:
  struct State;

  static runtime::Async<Result<StageDisplay, StageError>> createOnActor(std::shared_ptr<State> state, Size size,
                                                                        std::uint32_t scale, double refreshRate,
                                                                        std::vector<std::uint32_t> serials,
                                                                        std::vector<std::uint32_t> after);
  static runtime::Async<void> removeOnActor(std::shared_ptr<State> state, std::vector<std::uint32_t> displays);
  static runtime::Async<bool> arrange(std::shared_ptr<State> state, std::vector<std::uint32_t> displays);

  std::shared_ptr<State> state_;
};

}  // namespace zelvora
