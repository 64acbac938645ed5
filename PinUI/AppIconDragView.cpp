#include "PinUI/AppIconDragView.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "Platform/UI/Model/Canvas.hpp"
#include "Platform/UI/Model/Event.hpp"
#include "Platform/UI/Model/Path.hpp"

namespace zelvora {

using namespace ui;

AppIconDragView::AppIconDragView(UiContext& ui, std::optional<ImageRef> icon) : ui_(ui), icon_(std::move(icon)) {}

void AppIconDragView::setURL(std::optional<std::string> url) {
  if (url == url_) return;
  url_ = std::move(url);
  rebuildCursorRects();
}

void AppIconDragView::setLifted(bool lifted) {
  if (lifted == lifted_) return;
  lifted_ = lifted;
  setNeedsDisplay();
}

double AppIconDragView::iconOpacity() const { return lifted_ ? PinOpacity::dragIconLifted : 1.0; }

void AppIconDragView::rebuildCursorRects() {
  discardCursorRects();
  if (url_) addCursorRect(bounds(), CursorKind::openHand);
}

void AppIconDragView::draw(Canvas& canvas) {
  const auto colors = ui_.colorContext();
  const double opacity = iconOpacity();
  const Rect box = bounds();
  canvas.fill(Path::roundedRect(box, box.width() * 0.22),
              PinNSColor::accent().resolved(colors).withAlpha(opacity));
  if (icon_) {
    const Rect inner{box.minX() + box.width() * 0.2, box.minY() + box.height() * 0.2, box.width() * 0.6, box.height() * 0.6};
    canvas.drawImage(*icon_, inner, PinNSColor::onAccent().resolved(colors).withAlpha(opacity));
  }
}

bool AppIconDragView::mouseDragged(const Event& event) {
  if (!url_) return false;
  std::vector<PasteboardItem> items{{PasteboardType::fileURL, std::vector<std::uint8_t>(url_->begin(), url_->end())}};
  auto weak = std::weak_ptr<View>(shared_from_this());
  const auto lift = [weak](bool lifted) {
    auto self = std::static_pointer_cast<AppIconDragView>(weak.lock());
    if (self) self->onLiftChange_(lifted);
  };
  DragSource source;
  // Dropping on our own windows does nothing; the settings list is another application's.
  source.operationMaskInside = DragOperation::none;
  source.operationMaskOutside = DragOperation::copy | DragOperation::link | DragOperation::generic;
  source.onBegin = [lift](Point) { lift(true); };
  source.onEnd = [lift](Point, std::uint32_t) { lift(false); };
  ui_.beginDraggingSession(std::move(items), dragImageName, std::move(source), event.locationInScreen);
  return true;
}

void AppIconDragSource::update(AppIconDragView& view) const {
  view.setURL(url);
  view.setLifted(lifted);
  view.setOnLiftChange(onLiftChange ? onLiftChange : [](bool) {});
}

}  // namespace zelvora
