// What the interface reads from the running system under Qt: the pointer (QCursor, the buttons
// the X server says are held, over any application's window, and the modifier state), the appearance (Qt 6.4 has no colour-scheme API: a
// dark window palette means dark) and Reduce Motion (ZELVORA_REDUCE_MOTION=1, for want of a
// desktop-wide setting). GUI thread (the main actor) only.
#pragma once

#include <functional>
#include <map>

#include "Platform/UI/Model/Appearance.hpp"
#include "Platform/UI/Model/Pointer.hpp"
#include "Platform/UI/Qt/QtCoordinateMapper.hpp"

namespace zelvora::ui::qt {

class QtPointer final : public Pointer {
 public:
  Point mouseLocation() const override;
  std::uint32_t pressedMouseButtons() const override;
  std::uint32_t modifierFlags() const override;
};

class QtAppearance final : public AppearanceSource, public ReduceMotionSource {
 public:
  Appearance appearance() const override;
  std::optional<Color> accentColor() const override;
  [[nodiscard]] Registration observe(std::function<void()> onChange) override;
  bool prefersReducedMotion() const override;
};

}  // namespace zelvora::ui::qt
