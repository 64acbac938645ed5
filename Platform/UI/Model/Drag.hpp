// Drag and drop: a dragging session started by a view, and the drop targets it can end on. The
// session is modal: beginDraggingSession returns when it ends (a backend's drag loop, or a test's
// driver), after onEnd has run. Main actor only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Model/Pasteboard.hpp"

namespace zelvora::ui {

class View;
class WindowServer;

namespace DragOperation {
inline constexpr std::uint32_t none = 0;
inline constexpr std::uint32_t copy = 1;
inline constexpr std::uint32_t link = 2;
inline constexpr std::uint32_t generic = 4;
inline constexpr std::uint32_t move = 16;
inline constexpr std::uint32_t remove = 32;
}  // namespace DragOperation

struct DragSource {
  std::uint32_t operationMaskInside = DragOperation::copy;   // for drops on our own windows
  std::uint32_t operationMaskOutside = DragOperation::copy;  // for drops elsewhere
  std::function<void(Point /*screen*/)> onBegin;
  std::function<void(Point /*screen*/, std::uint32_t /*operation*/)> onEnd;
};

// What a drop target sees of the drag.
struct DragInfo {
  std::vector<PasteboardItem> items;
  Point locationInScreen;
  std::uint32_t allowedOperations = DragOperation::none;
};

// Implemented by views that take drops; register the types they accept on the view.
class DropTarget {
 public:
  virtual ~DropTarget() = default;
  virtual const std::vector<PasteboardType>& acceptedTypes() const = 0;
  // The operation a drop here would perform, or none.
  virtual std::uint32_t draggingEntered(const DragInfo&) { return DragOperation::none; }
  virtual void draggingExited() {}
  virtual bool performDrop(const DragInfo&) { return false; }
};

class DragSession {
 public:
  DragSession(WindowServer& server, std::vector<PasteboardItem> items, std::string imageName, DragSource source,
              Point start);

  const std::vector<PasteboardItem>& items() const { return items_; }
  const std::string& imageName() const { return imageName_; }
  Point start() const { return start_; }

  // Moves over a point: tells targets entered and exited.
  void moveTo(Point locationInScreen);
  // Drops at a point: on our own drop target (within the inside mask) or, off our windows, with
  // `outsideOperation` limited by the outside mask. Ends the session.
  std::uint32_t dropAt(Point locationInScreen, std::uint32_t outsideOperation = DragOperation::none);
  // Ends the session without a drop.
  void cancel();

  bool isEnded() const { return ended_; }
  std::uint32_t operation() const { return operation_; }
  Point endLocation() const { return end_; }

 private:
  std::shared_ptr<View> targetViewAt(Point locationInScreen, DropTarget*& target) const;

  WindowServer& server_;
  std::vector<PasteboardItem> items_;
  std::string imageName_;
  DragSource source_;
  Point start_;
  Point end_;
  std::weak_ptr<View> hovered_;
  bool ended_ = false;
  std::uint32_t operation_ = DragOperation::none;

  friend class DragCoordinator;
};

}  // namespace zelvora::ui
