// View: a node of a window's view tree. Its frame lies in its superview's coordinates, its bounds
// are its own; a flipped view puts its origin at the top left with y down. convert() and hitTest()
// follow the flips. A view owns its subviews (shared_ptr) and knows its superview and window
// weakly. layout() runs once per turn while needsLayout is set. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/Cursor.hpp"
#include "Platform/UI/Model/Responder.hpp"
#include "Platform/UI/Model/TrackingArea.hpp"

namespace zelvora::ui {

class Canvas;
class DropTarget;
class Layer;
class Menu;
class Window;

namespace AutoresizingMask {
inline constexpr std::uint32_t none = 0;
inline constexpr std::uint32_t minXMargin = 1u << 0;
inline constexpr std::uint32_t width = 1u << 1;
inline constexpr std::uint32_t maxXMargin = 1u << 2;
inline constexpr std::uint32_t minYMargin = 1u << 3;
inline constexpr std::uint32_t height = 1u << 4;
inline constexpr std::uint32_t maxYMargin = 1u << 5;
}  // namespace AutoresizingMask

struct CursorRect {
  Rect rect;  // in the view's coordinates
  CursorKind cursor = CursorKind::arrow;
};

struct Accessibility {
  std::string role;
  std::string label;
  std::string help;
  bool isElement = true;
};

class View : public Responder, public std::enable_shared_from_this<View> {
 public:
  explicit View(Rect frame = {});
  ~View() override = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- Geometry ---
  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame);
  const Rect& bounds() const { return bounds_; }
  // Scrolls the content: the bounds' origin moves, the size stays the frame's.
  void setBoundsOrigin(Point origin);
  virtual bool isFlipped() const { return flipped_; }
  void setFlipped(bool flipped) { flipped_ = flipped; }
  std::uint32_t autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(std::uint32_t mask) { autoresizingMask_ = mask; }

  // A point or rectangle of `other`'s coordinates in this view's; `other` null means the window's
  // content coordinates. Both views must share a window or a root.
  Point convert(Point point, const View* from) const;
  Point convertTo(Point point, const View* to) const;
  Rect convert(const Rect& rect, const View* from) const;
  // The window-content point as a point of the screen, and back.
  std::optional<Point> convertToScreen(Point pointInView) const;
  std::optional<Point> convertFromScreen(Point pointInScreen) const;
  // The part of the bounds not clipped by any superview.
  Rect visibleRect() const;

  // The deepest visible view under `pointInSuperview` (this view's superview's coordinates), or
  // null. Overriders may answer null to let the event pass to views below.
  virtual std::shared_ptr<View> hitTest(Point pointInSuperview);
  // Whether a click that activates the window is delivered as well.
  virtual bool acceptsFirstMouse(const Event&) const { return false; }
  // The drop target this view is, if it takes drops.
  virtual DropTarget* dropTarget() { return nullptr; }
  // The menu a right-click opens; none by default.
  virtual std::shared_ptr<Menu> menuForEvent(const Event&) { return nullptr; }

  // --- Tree ---
  void addSubview(const std::shared_ptr<View>& view);
  void removeFromSuperview();
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  // Finds the first view (depth first, this one included) with the identifier.
  std::shared_ptr<View> viewWithIdentifier(const std::string& identifier);

  // --- Look and state ---
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  // Hidden itself or inside a hidden view.
  bool isHiddenOrHasHiddenAncestor() const;
  double alphaValue() const { return alpha_; }
  void setAlphaValue(double alpha);
  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  Accessibility& accessibility() { return accessibility_; }
  const Accessibility& accessibility() const { return accessibility_; }
  void setNeedsDisplay();
  // The backing layer, if the view has one: its root layer, which the view hosts.
  const std::shared_ptr<Layer>& layer() const { return layer_; }
  void setLayer(std::shared_ptr<Layer> layer);
  // Draws the view's own content; the interface calls it when painting.
  virtual void draw(Canvas&) {}

  // --- Layout ---
  bool needsLayout() const { return needsLayout_; }
  // Asks for layout() on the next turn.
  void setNeedsLayout();
  // Lays out this view (when asked) and then its subviews; run by the interface once per turn.
  void layoutSubtreeIfNeeded();
  virtual void layout() {}

  // --- Tracking areas and cursor rects ---
  std::uint64_t addTrackingArea(TrackingArea area);
  void removeTrackingArea(std::uint64_t identifier);
  const std::vector<TrackingArea>& trackingAreas() const { return trackingAreas_; }
  // Rebuild the tracking areas here; called when the view's geometry or window changes.
  virtual void updateTrackingAreas() {}
  // Called after the view (or an ancestor) moved into a window or out of one.
  virtual void viewDidMoveToWindow() {}
  void addCursorRect(const Rect& rect, CursorKind cursor);
  void discardCursorRects() { cursorRects_.clear(); }
  const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }

  Responder* nextResponder() const override;

 private:
  friend class Window;
  void attachToWindow(const std::weak_ptr<Window>& window);
  // Steps from this view's coordinates one level up (to the superview, or the window content).
  Point toSuperview(Point point) const;
  Point fromSuperview(Point point) const;
  void requestLayoutPass();

  Rect frame_;
  Rect bounds_;
  bool flipped_ = false;
  std::uint32_t autoresizingMask_ = AutoresizingMask::none;
  bool hidden_ = false;
  double alpha_ = 1;
  std::string toolTip_;
  std::string identifier_;
  Accessibility accessibility_;
  bool needsLayout_ = false;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<View> superview_;
  std::weak_ptr<Window> window_;
  std::vector<TrackingArea> trackingAreas_;
  std::uint64_t nextTrackingArea_ = 1;
  std::vector<CursorRect> cursorRects_;
  std::shared_ptr<Layer> layer_;
};

}  // namespace zelvora::ui
