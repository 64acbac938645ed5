// VisualEffectView: a view whose backdrop is a system material (the blurred HUD or popover look).
// The model keeps what was asked for; a backend that cannot blur paints its stand-in (a flat dark
// fill for HUD material). Main actor only.
#pragma once

#include <optional>

#include "Platform/UI/Model/Appearance.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {

enum class Material { hudWindow, popover, menu, sidebar, windowBackground };
enum class BlendingMode { behindWindow, withinWindow };
enum class EffectState { followsWindowActiveState, active, inactive };

class VisualEffectView : public View {
 public:
  using View::View;
  Material material = Material::windowBackground;
  BlendingMode blendingMode = BlendingMode::behindWindow;
  EffectState state = EffectState::followsWindowActiveState;
  // The appearance it draws in, when fixed (none: the window's).
  std::optional<AppearanceName> appearance;
};

}  // namespace zelvora::ui
