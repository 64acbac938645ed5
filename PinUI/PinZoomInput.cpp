#include "PinUI/PinZoomInput.hpp"

#include <cstdint>

namespace zelvora {
namespace {

bool contains(ui::EventPhase phases, ui::EventPhase phase) {
  return (static_cast<std::uint32_t>(phases) & static_cast<std::uint32_t>(phase)) != 0;
}

}  // namespace

PinZoomPhase pinZoomPhase(ui::EventPhase eventPhase) {
  using P = ui::EventPhase;
  if (contains(eventPhase, P::ended) || contains(eventPhase, P::cancelled)) return PinZoomPhase::ended;
  if (contains(eventPhase, P::began)) return PinZoomPhase::began;
  if (contains(eventPhase, P::stationary) || contains(eventPhase, P::changed)) return PinZoomPhase::changed;
  return PinZoomPhase::discrete;
}

}  // namespace zelvora
