#include "Platform/UI/Model/Drag.hpp"

#include <algorithm>

#include "Platform/UI/Model/View.hpp"
#include "Platform/UI/Model/WindowServer.hpp"

namespace zelvora::ui {

DragSession::DragSession(WindowServer& server, std::vector<PasteboardItem> items, std::string imageName,
                         DragSource source, Point start)
    : server_(server),
      items_(std::move(items)),
      imageName_(std::move(imageName)),
      source_(std::move(source)),
      start_(start),
      end_(start) {}

std::shared_ptr<View> DragSession::targetViewAt(Point locationInScreen, DropTarget*& target) const {
  target = nullptr;
  auto window = server_.windowForPointer(locationInScreen);
  if (!window || !window->contentView()) return nullptr;
  const auto content = window->contentRect(window->frame());
  const Point inContent{locationInScreen.x - content.origin.x, locationInScreen.y - content.origin.y};
  for (auto view = window->contentView()->hitTest(inContent); view; view = view->superview()) {
    auto* candidate = view->dropTarget();
    if (!candidate) continue;
    const auto& accepted = candidate->acceptedTypes();
    const bool takes = std::any_of(items_.begin(), items_.end(), [&](const PasteboardItem& item) {
      return std::find(accepted.begin(), accepted.end(), item.type) != accepted.end();
    });
    if (takes) {
      target = candidate;
      return view;
    }
  }
  return nullptr;
}

void DragSession::moveTo(Point locationInScreen) {
  if (ended_) return;
  DropTarget* target = nullptr;
  auto view = targetViewAt(locationInScreen, target);
  auto previous = hovered_.lock();
  if (previous == view) return;
  if (previous && previous->dropTarget()) previous->dropTarget()->draggingExited();
  hovered_ = view;
  if (target) target->draggingEntered({items_, locationInScreen, source_.operationMaskInside});
}

std::uint32_t DragSession::dropAt(Point locationInScreen, std::uint32_t outsideOperation) {
  if (ended_) return operation_;
  moveTo(locationInScreen);
  end_ = locationInScreen;
  DropTarget* target = nullptr;
  auto view = targetViewAt(locationInScreen, target);
  if (target) {
    const DragInfo info{items_, locationInScreen, source_.operationMaskInside};
    const auto offered = target->draggingEntered(info) & source_.operationMaskInside;
    operation_ = (offered != DragOperation::none && target->performDrop(info)) ? offered : DragOperation::none;
  } else if (!server_.windowForPointer(locationInScreen)) {
    operation_ = outsideOperation & source_.operationMaskOutside;
  }
  ended_ = true;
  return operation_;
}

void DragSession::cancel() {
  if (ended_) return;
  if (auto previous = hovered_.lock(); previous && previous->dropTarget()) previous->dropTarget()->draggingExited();
  operation_ = DragOperation::none;
  ended_ = true;
}

}  // namespace zelvora::ui
