// PinContentHost: the view that fills a pin window (the capture content view, the web-pin view).
// The window installs the callbacks, through which the content reports hover, drags, zoom steps
// and asks for its context menu, and sends the four commands. Main executor.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "PinUI/PinZoomInput.hpp"
#include "Platform/UI/Model/Menu.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora {

class PinContentHost : public ui::View {
 public:
  // Called with true when the pointer enters the content, false when it leaves.
  using HoverCallback = std::function<void(bool hovering)>;
  // Each drag step: the proposed window origin (lower-left corner, global coordinates) and whether
  // to snap (not while Shift is held); the content moves its window to the origin returned.
  using DragCallback = std::function<Point(Point proposedOrigin, bool snapping)>;
  // Once when the button comes up after a press that could have started a drag.
  using DragEndCallback = std::function<void()>;
  // Each zoom step of a scroll or pinch on the content.
  using ZoomCallback = std::function<void(const PinZoomInput&)>;
  // The pin's card menu, with a close item, for a right click; none shows no menu.
  using ContextMenuProvider = std::function<std::shared_ptr<ui::Menu>()>;

  using ui::View::View;

  const HoverCallback& onHoverChange() const { return onHoverChange_; }
  void setOnHoverChange(HoverCallback callback) { onHoverChange_ = std::move(callback); }
  const DragCallback& onDrag() const { return onDrag_; }
  void setOnDrag(DragCallback callback) { onDrag_ = std::move(callback); }
  const DragEndCallback& onDragEnd() const { return onDragEnd_; }
  void setOnDragEnd(DragEndCallback callback) { onDragEnd_ = std::move(callback); }
  const ZoomCallback& onZoom() const { return onZoom_; }
  void setOnZoom(ZoomCallback callback) { onZoom_ = std::move(callback); }
  const ContextMenuProvider& contextMenuProvider() const { return contextMenuProvider_; }
  void setContextMenuProvider(ContextMenuProvider provider) { contextMenuProvider_ = std::move(provider); }

  // Cleared by the content when a drag can start; the window reads and sets it during a drag to
  // give haptic feedback once when the pin snaps.
  bool wasSnapped() const { return wasSnapped_; }
  void setWasSnapped(bool snapped) { wasSnapped_ = snapped; }

  // Set by the window: true while the toolbar is shown. The content gives it its hover look.
  virtual bool isHovered() const = 0;
  virtual void setHovered(bool hovered) = 0;

  // A transient notice text over the content.
  virtual void showNotice(const std::string& notice) = 0;
  // The zoom factor as a percentage while an interactive zoom runs.
  virtual void showZoomHUD(double zoom) = 0;
  // The interface language changed.
  virtual void refreshLanguage() = 0;
  // Once before the window drops the content (replaced, put to sleep, or the window closes).
  virtual void teardown() = 0;

 private:
  HoverCallback onHoverChange_;
  DragCallback onDrag_;
  DragEndCallback onDragEnd_;
  ZoomCallback onZoom_;
  ContextMenuProvider contextMenuProvider_;
  bool wasSnapped_ = false;
};

}  // namespace zelvora
