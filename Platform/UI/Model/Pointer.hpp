// Pointer: where the pointer is (global screen coordinates, y up), which buttons are down and which
// modifiers are held. The Qt backend reads the system; tests set a fake. Main actor only.
#pragma once

#include <cstdint>

#include "Platform/Geometry/Point.hpp"

namespace zelvora::ui {

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual Point mouseLocation() const = 0;
  // Bit 0: left button, bit 1: right button.
  virtual std::uint32_t pressedMouseButtons() const = 0;
  virtual std::uint32_t modifierFlags() const = 0;
};

}  // namespace zelvora::ui
