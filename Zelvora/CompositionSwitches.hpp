// CompositionSwitches: the three start-up switches that an environment variable can override
// before the preference decides: taking over the system's hide command, keeping covered sources
// drawing, and the pixel scale of the stage's virtual displays. Only one exact value of each
// variable overrides, and only towards off (the first two) or up (the scale). Every read looks at
// the environment and the preferences afresh. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "PinEngine/EngineDataFolder.hpp"
#include "PinSystem/AppPreferences.hpp"

namespace zelvora {

class CompositionSwitches {
 public:
  static constexpr std::string_view kTakeOverHidingVariable = "PIN_TAKEOVER_HIDING";
  static constexpr std::string_view kKeepCoveredDrawingVariable = "PIN_KEEP_COVERED_DRAWING";
  static constexpr std::string_view kVirtualDisplayRetinaVariable = "PIN_VIRTUAL_DISPLAY_RETINA";

  // The preferences are a view over the application's defaults; copies see the same values.
  CompositionSwitches(EnvironmentLookup environment, AppPreferences preferences)
      : environment_(std::move(environment)), preferences_(std::move(preferences)) {}

  // False when "PIN_TAKEOVER_HIDING" is exactly "0", else the preference.
  bool takeOverSystemHiding() const;
  // False when "PIN_KEEP_COVERED_DRAWING" is exactly "0", else the preference.
  bool keepCoveredSourcesDrawing() const;
  // 2 when "PIN_VIRTUAL_DISPLAY_RETINA" is exactly "1", else the preference's scale (1 or 2).
  std::uint32_t virtualDisplayPixelScale() const;

 private:
  bool variableIs(std::string_view name, std::string_view value) const;

  EnvironmentLookup environment_;
  AppPreferences preferences_;
};

}  // namespace zelvora
