// HUDFloatingPanel: the borderless, non-activating child panel that carries a HUD (the pin toolbar,
// the undo-close toast) beside a window. It pops in with a short fade and a spring and pops out with
// a fade and a slight shrink toward the edge that faces its window; a generation number makes a
// hide's completion act only while no later show or hide has taken over. HoverTrackingView is its
// content view; HUDSurface makes the dark backdrop of every HUD capsule. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

// A view that reports the pointer entering and leaving a rectangle, and takes clicks only there.
class HoverTrackingView : public ui::View {
 public:
  using ui::View::View;
  std::function<void(bool)> onHoverChange;
  // In the view's own coordinates; none: the bounds.
  std::optional<Rect> trackingRect;

  void updateTrackingAreas() override;
  void mouseEntered(const ui::Event&) override;
  void mouseExited(const ui::Event&) override;
  std::shared_ptr<ui::View> hitTest(Point pointInSuperview) override;
};

class HUDFloatingPanel : public std::enable_shared_from_this<HUDFloatingPanel> {
 public:
  // The edge the content collapses toward.
  enum class Pivot {
    bottom,  // the HUD sits above what it belongs to
    top,     // the HUD hangs below it
  };

  // Without a level the panel keeps the floating level (3).
  static std::shared_ptr<HUDFloatingPanel> make(ui::UiContext& ui, std::optional<int> level = std::nullopt);

  bool isShown() const { return isShown_; }
  int generation() const { return generation_; }
  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  const std::shared_ptr<HoverTrackingView>& root() const { return root_; }
  const std::shared_ptr<ui::View>& motionView() const { return motionView_; }

  // Makes `content` the only subview of the motion view.
  void setContent(const std::shared_ptr<ui::View>& content);
  // The visible content's frame on screen; the panel is larger by the HUD margin on every side.
  void setContentFrame(const Rect& contentFrame);
  void show(const std::shared_ptr<ui::Window>& parent, Pivot pivot);
  // The completion runs once the panel is out, unless a later show or hide took over first.
  void hide(bool animated, Pivot pivot, std::function<void()> completion = {});

 private:
  explicit HUDFloatingPanel(ui::UiContext& ui) : ui_(ui) {}
  ui::Transform3D collapsedTransform(Pivot pivot, double scale, double travel) const;
  void detachAndOrderOut();

  ui::UiContext& ui_;
  bool isShown_ = false;
  int generation_ = 0;
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<HoverTrackingView> root_;
  std::shared_ptr<ui::View> motionView_;
};

struct HUDSurface {
  HUDSurface() = delete;
  // The dark HUD backdrop: HUD material behind the window, always active, in the vibrant dark
  // appearance, with rounded continuous corners, clipped, and a hairline HUD border.
  static std::shared_ptr<ui::VisualEffectView> makeBackground(ui::UiContext& ui, double cornerRadius);
};

// The HUD surface for declarative content: the content in the HUD foreground colour on the HUD
// backdrop, clipped to the corner radius, with the icon shadow.
ui::ViewNode HUDSurfaceView(double cornerRadius, ui::ViewNode content);

}  // namespace zelvora
