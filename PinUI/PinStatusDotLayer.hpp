// PinStatusDotLayer: a pin's status dot as a layer, for the state capsule, the toolbar's recovery
// chip, the status badge and the deck handles: the dot in its indicator's colour, optionally ringed,
// over a soft halo that pulses outward while the pin is live. Whatever frame the layer is given,
// the dot and the halo sit at its origin, dot-sized. Main actor only.
#pragma once

#include <memory>

#include "PinUI/StatusIndicator.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinStatusDotLayer final : public ui::Layer {
  struct MadeByMake {};

 public:
  // The key the halo's pulse runs under.
  static constexpr const char* livePulseKey = "pin.livePulse";

  // A dot of `size` points (diameter of dot and halo), with a ring when `showsRing`; the halo is
  // hidden until a pulsing update. `ui` outlives the layer.
  static std::shared_ptr<PinStatusDotLayer> make(ui::UiContext& ui, double size, bool showsRing);

  // Only make() can call it (its key is private), so that every dot has its sublayers.
  PinStatusDotLayer(ui::UiContext& ui, double size, bool showsRing, MadeByMake);

  const std::shared_ptr<ui::Layer>& haloLayer() const { return halo_; }
  const std::shared_ptr<ui::Layer>& coreLayer() const { return core_; }
  bool showsRing() const { return showsRing_; }
  double dotSize() const { return dotSize_; }

  // Colours the dot for `indicator`. A live indicator with `pulsing` keeps the halo pulsing (a
  // pulse already running goes on undisturbed) unless the user asked for reduced motion; anything
  // else stops the pulse and hides the halo.
  void update(StatusIndicator indicator, bool pulsing);
  using ui::Layer::update;

 private:
  void layoutSublayers();

  ui::UiContext& ui_;
  std::shared_ptr<ui::Layer> halo_;
  std::shared_ptr<ui::Layer> core_;
  bool showsRing_;
  double dotSize_;
};

}  // namespace zelvora
