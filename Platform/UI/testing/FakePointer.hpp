// FakePointer: a pointer that tests place by hand. Test thread only.
#pragma once

#include "Platform/UI/Model/Pointer.hpp"

namespace zelvora::ui::testing {

class FakePointer final : public Pointer {
 public:
  Point mouseLocation() const override { return location_; }
  std::uint32_t pressedMouseButtons() const override { return buttons_; }
  std::uint32_t modifierFlags() const override { return modifiers_; }

  void setLocation(Point location) { location_ = location; }
  void setPressedButtons(std::uint32_t buttons) { buttons_ = buttons; }
  void setModifierFlags(std::uint32_t flags) { modifiers_ = flags; }

 private:
  Point location_;
  std::uint32_t buttons_ = 0;
  std::uint32_t modifiers_ = 0;
};

}  // namespace zelvora::ui::testing
