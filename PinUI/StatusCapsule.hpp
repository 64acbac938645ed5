// StatusCapsule: the small capsule near the bottom of a pin's content that carries a status dot and
// one line of text: the pin's troubled state or a transient notice. Its host places it with
// layoutIn; clicks fall through it to the content below. Made in code only. Main actor only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "PinUI/TextLabelView.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

class StatusCapsule final : public ui::View {
  struct MadeByMake {};

 public:
  // The room the dot takes beside the text: the dot and a 6 pt gap.
  static constexpr double dotRoom = PinMetrics::statusDotMedium + 6;

  // Hidden until a message comes. `ui` outlives the capsule.
  static std::shared_ptr<StatusCapsule> make(ui::UiContext& ui);
  StatusCapsule(ui::UiContext& ui, MadeByMake);

  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<ui::View>& dotHost() const { return dotHost_; }
  const std::shared_ptr<PinStatusDotLayer>& dotLayer() const { return dotLayer_; }
  const std::shared_ptr<TextLabelView>& label() const { return label_; }
  bool showsDot() const { return showsDot_; }

  // Shows the message, with a still dot of the indicator when there is one; no message hides the
  // capsule. The host lays it out afterwards.
  void update(const std::optional<std::string>& message, std::optional<StatusIndicator> indicator);
  // Centres the capsule 12 pt above the bottom edge of a flipped host, as wide as its text needs
  // within the host less its insets.
  void layoutIn(const Rect& hostBounds);

  std::shared_ptr<ui::View> hitTest(Point) override { return nullptr; }

 private:
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<ui::View> dotHost_;
  std::shared_ptr<PinStatusDotLayer> dotLayer_;
  std::shared_ptr<TextLabelView> label_;
  bool showsDot_ = false;
};

}  // namespace zelvora
