// What the extension install guide's card shows: the stage and the start-picking hotkey (none when
// the user cleared it). Both are observed, so the card renders again after a write. Main actor.
#pragma once

#include <optional>

#include "PinCore/Hotkey.hpp"
#include "PinUI/ExtensionGuideFlow.hpp"
#include "Platform/UI/Model/Observation.hpp"

namespace zelvora {

class ExtensionGuideModel {
 public:
  explicit ExtensionGuideModel(ui::ObservationCenter& observation)
      : stage(observation, ExtensionGuideStage::waiting), startPickingHotkey(observation, Hotkey::startPicking) {}
  ExtensionGuideModel(const ExtensionGuideModel&) = delete;
  ExtensionGuideModel& operator=(const ExtensionGuideModel&) = delete;

  ui::Observed<ExtensionGuideStage> stage;
  ui::Observed<std::optional<Hotkey>> startPickingHotkey;
};

}  // namespace zelvora
