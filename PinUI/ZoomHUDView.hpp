// ZoomHUDView: the small capsule in the middle of a pin that shows the zoom percentage while the
// user zooms, and fades out one second after the last change. Every show and hide counts a
// generation, so a fade or its completion that a later show overtook does nothing. It never takes
// the mouse. Made in code only. Main actor only.
#pragma once

#include <memory>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/TextLabelView.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

class ZoomHUDView final : public ui::View {
  struct MadeByMake {};

 public:
  static constexpr double minWidth = 58;
  static constexpr double horizontalPadding = PinSpacing::sm;
  // How long the HUD stays after the last show, and how long it then fades.
  static constexpr runtime::Duration fadeDelay = std::chrono::seconds(1);
  static constexpr double fadeDuration = 0.25;

  // Hidden, at alpha 0. `ui` outlives the view.
  static std::shared_ptr<ZoomHUDView> make(ui::UiContext& ui);
  ZoomHUDView(ui::UiContext& ui, MadeByMake);

  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<TextLabelView>& label() const { return label_; }
  int generation() const { return generation_; }
  bool isFadePending() const { return fadeWork_.isPending(); }

  // Places the HUD in the middle of its host's bounds, as wide as its text needs (at least
  // minWidth) but never wider than the host less its margins.
  void layoutIn(const Rect& hostBounds);
  // Shows the zoom at once and restarts the wait before the fade.
  void show(double zoom);
  // Gone at once; any fade in flight is dropped.
  void hideImmediately();

  std::shared_ptr<ui::View> hitTest(Point) override { return nullptr; }

 private:
  void fadeOut(int expectedGeneration);

  ui::UiContext& ui_;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<TextLabelView> label_;
  ui::ScheduledWork fadeWork_;
  int generation_ = 0;
};

}  // namespace zelvora
