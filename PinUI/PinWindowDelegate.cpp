#include "PinUI/PinWindowDelegate.hpp"

namespace zelvora {

void PinWindowDelegate::didChangeWebState(const PinID&, PinState) {}

void PinWindowDelegate::didLogDiagnostic(const PinID&, const std::string&) {}

std::vector<Rect> PinWindowDelegate::usableScreenVisibleFrames() const {
  std::vector<Rect> frames;
  frames.reserve(screens_.screens().size());
  for (const auto& screen : screens_.screens()) frames.push_back(screen.visibleFrame);
  return frames;
}

CapabilityTable PinWindowDelegate::pinCapabilities() const { return CapabilityTable(); }

void PinWindowDelegate::isDraggingTo(const PinID&, const Rect&) {}

bool PinWindowDelegate::shouldConsumeDragEndingAt(const PinID&, const Rect&) { return false; }

void PinWindowDelegate::hoverChanged(const PinID&, bool) {}

std::optional<DeckMenuContext> PinWindowDelegate::deckMenuContext(const PinID&) { return std::nullopt; }

void PinWindowDelegate::toolbarFrameChanged(const PinID&, const std::optional<Rect>&) {}

}  // namespace zelvora
