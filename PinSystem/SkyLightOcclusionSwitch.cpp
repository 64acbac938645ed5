#include "PinSystem/SkyLightOcclusionSwitch.hpp"

namespace zelvora {

std::optional<SkyLightOcclusionSwitch> SkyLightOcclusionSwitch::make(desktop::WindowServerLibraries& libraries) {
  const auto graphics = libraries.open(kGraphicsLibrary);
  if (!graphics) return std::nullopt;
  const auto windowServer = libraries.open(kWindowServerLibrary);
  if (!windowServer) return std::nullopt;
  auto mainConnection = libraries.mainConnectionFunction(*graphics, kMainConnectionSymbol);
  if (!mainConnection) return std::nullopt;
  auto enable = libraries.occlusionEnableFunction(*windowServer, kEnableSymbol);
  if (!enable) return std::nullopt;
  return SkyLightOcclusionSwitch(std::move(*mainConnection), std::move(*enable));
}

bool SkyLightOcclusionSwitch::setNotificationsEnabled(bool enabled, std::uint32_t windowID) {
  const std::int32_t connection = mainConnection_();
  return enable_(connection, windowID, enabled, 0) == 0;
}

}  // namespace zelvora
