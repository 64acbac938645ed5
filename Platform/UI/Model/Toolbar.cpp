#include "Platform/UI/Model/Toolbar.hpp"

#include <algorithm>
#include <utility>

#include "Platform/UI/Model/Canvas.hpp"
#include "Platform/UI/Model/SplitView.hpp"

namespace zelvora::ui {

namespace {

constexpr Color kBarColor{0.96, 0.96, 0.96, 1};
constexpr Color kLineColor{0, 0, 0, 0.1};
constexpr Color kSymbolColor{0.25, 0.25, 0.25, 1};
constexpr double kDisabledAlpha = 0.45;
constexpr double kSymbolSide = 16;

// The toggle's picture: a window outline with its left column drawn in.
void drawSidebarGlyph(Canvas& canvas, const Rect& frame, Color color) {
  const Rect glyph{frame.midX() - 8, frame.midY() - 6.5, 16, 13};
  canvas.stroke(Path::roundedRect(glyph, 2.5), color, 1.2);
  canvas.fill(Path::roundedRect({glyph.minX() + 2, glyph.minY() + 2, 4, glyph.height() - 4}, 1), color);
}

}  // namespace

ToolbarItem ToolbarItem::standard(ToolbarItemKind kind) {
  ToolbarItem item;
  item.kind = kind;
  switch (kind) {
    case ToolbarItemKind::toggleSidebar: item.identifier = toggleSidebarIdentifier; break;
    case ToolbarItemKind::sidebarTrackingSeparator: item.identifier = trackingSeparatorIdentifier; break;
    case ToolbarItemKind::flexibleSpace: item.identifier = flexibleSpaceIdentifier; break;
    case ToolbarItemKind::button: break;
  }
  return item;
}

Toolbar::Toolbar(std::string identifier) : identifier_(std::move(identifier)) { setFlipped(true); }

ToolbarItem* Toolbar::item(const std::string& identifier) {
  const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.identifier == identifier; });
  return found == items_.end() ? nullptr : &*found;
}

void Toolbar::insertItem(ToolbarItem item, std::size_t index) {
  items_.insert(items_.begin() + std::ptrdiff_t(std::min(index, items_.size())), std::move(item));
  layout();
}

void Toolbar::removeItem(const std::string& identifier) {
  std::erase_if(items_, [&](const auto& item) { return item.identifier == identifier; });
  if (pressed_ == identifier) pressed_.reset();
  layout();
}

void Toolbar::itemDidChange() {
  layout();
}

bool Toolbar::performItem(const std::string& identifier) {
  const auto* found = item(identifier);
  if (!found || !found->isEnabled) return false;
  if (found->kind == ToolbarItemKind::toggleSidebar) {
    auto split = split_.lock();
    if (!split) return false;
    split->toggleSidebar();
    layout();
    return true;
  }
  if (found->kind != ToolbarItemKind::button || !found->action) return false;
  auto action = found->action;  // it may change the items
  action();
  return true;
}

void Toolbar::layout() {
  // Leading items from the left, the tracking separator at the divider, buttons after the flexible
  // space against the right edge.
  const double width = bounds().width();
  const double top = (height - buttonSide) / 2;
  double x = spacing;
  auto split = split_.lock();
  std::size_t flexible = items_.size();
  for (std::size_t index = 0; index < items_.size(); ++index) {
    auto& item = items_[index];
    if (item.kind == ToolbarItemKind::flexibleSpace) {
      flexible = index;
      break;
    }
    if (item.kind == ToolbarItemKind::sidebarTrackingSeparator) {
      const bool shown = split && !split->isSidebarCollapsed();
      const double at = shown ? std::max(x, split->sidebarWidth()) : x;
      item.frame = {at, 0, shown ? SplitView::dividerThickness : 0, height};
      x = at + item.frame.width() + spacing;
      continue;
    }
    item.frame = {x, top, buttonSide, buttonSide};
    x += buttonSide + spacing;
  }
  double right = width - spacing;
  for (std::size_t index = items_.size(); index-- > flexible + 1;) {
    auto& item = items_[index];
    right -= buttonSide;
    item.frame = {right, top, buttonSide, buttonSide};
    right -= spacing;
  }
  if (flexible < items_.size()) items_[flexible].frame = {x, 0, std::max(0.0, right - x), height};
  setNeedsDisplay();
}

void Toolbar::draw(Canvas& canvas) {
  const Rect all = bounds();
  canvas.fill(Path::roundedRect(all, 0), kBarColor);
  canvas.fill(Path::roundedRect({0, all.height() - 1, all.width(), 1}, 0), kLineColor);
  for (const auto& item : items_) {
    const Color color = item.isEnabled ? kSymbolColor : kSymbolColor.withAlpha(kSymbolColor.alpha * kDisabledAlpha);
    switch (item.kind) {
      case ToolbarItemKind::toggleSidebar: drawSidebarGlyph(canvas, item.frame, color); break;
      case ToolbarItemKind::sidebarTrackingSeparator:
        if (item.frame.width() > 0) canvas.fill(Path::roundedRect(item.frame, 0), kLineColor);
        break;
      case ToolbarItemKind::flexibleSpace: break;
      case ToolbarItemKind::button:
        if (item.image) {
          const Rect symbol{item.frame.midX() - kSymbolSide / 2, item.frame.midY() - kSymbolSide / 2, kSymbolSide, kSymbolSide};
          canvas.drawImage(*item.image, symbol, color);
        }
        break;
    }
  }
}

std::optional<std::string> Toolbar::itemAt(Point pointInSelf) const {
  for (const auto& item : items_) {
    const bool clickable = item.kind == ToolbarItemKind::toggleSidebar || item.kind == ToolbarItemKind::button;
    if (clickable && item.frame.contains(pointInSelf)) return item.identifier;
  }
  return std::nullopt;
}

bool Toolbar::mouseDown(const Event& event) {
  pressed_ = itemAt(convert(event.locationInWindow, nullptr));
  return true;
}

bool Toolbar::mouseUp(const Event& event) {
  const auto pressed = std::exchange(pressed_, std::nullopt);
  if (pressed && itemAt(convert(event.locationInWindow, nullptr)) == pressed) performItem(*pressed);
  return true;
}

}  // namespace zelvora::ui
