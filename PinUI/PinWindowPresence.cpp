// What the pin window's rules share: the screens and obstacles of a placement and the rest alpha.
#include <optional>

#include "PinUI/PinWindowController.hpp"

namespace zelvora {

std::vector<Rect> PinWindowController::screenVisibleFrames() const {
  if (auto delegate = this->delegate()) return delegate->usableScreenVisibleFrames();
  std::vector<Rect> frames;
  for (const auto& screen : ui_.screens().screens()) frames.push_back(screen.visibleFrame);
  return frames;
}

std::vector<Rect> PinWindowController::obstacles() const {
  auto delegate = this->delegate();
  return delegate ? delegate->framesOfOtherPins(id_) : std::vector<Rect>{};
}

double PinWindowController::restAlpha() const { return rawValue(spec_.display.opacity); }

}  // namespace zelvora
