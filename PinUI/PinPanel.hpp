// PinPanel: the floating panel that holds one pin's content: borderless, never activating the
// application yet able to take the keyboard, on every workspace, see-through with a shadow. Moves
// come from the pin window alone. Main actor only.
#pragma once

#include <memory>

#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/Window.hpp"

namespace zelvora {

struct PinPanel {
  static ui::WindowStyle style();
  // A panel with the content view's frame as its content rectangle and the view as its content.
  static std::shared_ptr<ui::Window> make(ui::UiContext& ui, const std::shared_ptr<ui::View>& contentView);
};

}  // namespace zelvora
