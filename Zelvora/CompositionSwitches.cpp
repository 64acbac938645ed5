#include "Zelvora/CompositionSwitches.hpp"

namespace zelvora {

bool CompositionSwitches::variableIs(std::string_view name, std::string_view value) const {
  if (!environment_) return false;
  const std::optional<std::string> found = environment_(name);
  return found && *found == value;
}

bool CompositionSwitches::takeOverSystemHiding() const {
  if (variableIs(kTakeOverHidingVariable, "0")) return false;
  return preferences_.takeOverSystemHiding();
}

bool CompositionSwitches::keepCoveredSourcesDrawing() const {
  if (variableIs(kKeepCoveredDrawingVariable, "0")) return false;
  return preferences_.keepCoveredSourcesDrawing();
}

std::uint32_t CompositionSwitches::virtualDisplayPixelScale() const {
  if (variableIs(kVirtualDisplayRetinaVariable, "1")) return 2;
  return preferences_.virtualDisplayPixelScale();
}

}  // namespace zelvora
