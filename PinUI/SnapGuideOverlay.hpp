// SnapGuideOverlay: the see-through panel over a screen that draws the snap guides while a pin is
// dragged; SnapGuideView is its content and draws the lines. The application keeps one overlay for
// all pin windows. Main actor only.
#pragma once

#include <memory>
#include <vector>

#include "PinUI/Snapping.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

// Draws each guide as a 1-pt accent line; guides are in global coordinates, `origin` is where the
// view's lower-left corner lies on the screen.
class SnapGuideView : public ui::View {
 public:
  explicit SnapGuideView(ui::UiContext& ui) : ui_(ui) {}

  Point origin;
  std::vector<Snapping::Guide> guides;

  void draw(ui::Canvas& canvas) override;

 private:
  ui::UiContext& ui_;
};

class SnapGuideOverlay {
 public:
  explicit SnapGuideOverlay(ui::UiContext& ui);

  // Shows the guides over the screen frame; an empty list hides the overlay.
  void show(const std::vector<Snapping::Guide>& guides, const Rect& screenFrame);

  // None until the first guides are shown.
  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  const std::shared_ptr<SnapGuideView>& view() const { return view_; }

 private:
  ui::Window& ensurePanel();

  ui::UiContext& ui_;
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<SnapGuideView> view_;
};

}  // namespace zelvora
