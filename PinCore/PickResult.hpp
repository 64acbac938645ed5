// PickResult: what the user confirmed in the picker and a new capture pin is made from: the source
// window, the target in it, the proposed title, the live element of an element pick, and the
// picked area. The receiver owns `handle` and either hands it to the new pin or releases it.
// Plain value without equality; any thread.
#pragma once

#include <optional>
#include <string>

#include "PinCore/AppWindow.hpp"
#include "PinCore/ElementHandle.hpp"
#include "PinCore/TargetSpec.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct PickResult {
  AppWindow window;
  TargetSpec target;
  std::string title;                    // for an element pick: application name, " · ", element label
  std::optional<ElementHandle> handle;  // absent for a whole-window or region pick
  Rect frame;                           // window-server coordinates
};

}  // namespace zelvora
