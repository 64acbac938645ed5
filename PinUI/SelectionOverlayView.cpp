#include "PinUI/SelectionOverlayView.hpp"

#include <cmath>
#include <cstdio>

#include "PinCore/Geometry.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kTagGap = 6;          // between the outlined rectangle and its tag
constexpr double kTagScreenInset = 4;  // the least room between a tag and the view's sides
constexpr double kDragLineWidth = 1.5;
const std::vector<double> kDragDash{6, 4};

double snowflakeWidth(bool showsSnowflake) {
  return showsSnowflake ? PinMetrics::toolbarFrozenIconSize + PinMetrics::toolbarFrozenChipGap : 0;
}

}  // namespace

SelectionOverlayView::SelectionOverlayView(UiContext& ui, const L10n& l10n, const Rect& frame, const Rect& screen)
    : View(frame), screenFrame(screen), ui_(ui), l10n_(l10n) {}

std::optional<Rect> SelectionOverlayView::local(const Rect& global, const Rect& screen, double primaryScreenHeight) {
  const Rect flipped = Geometry::flipped(global, primaryScreenHeight);
  if (!flipped.intersects(screen)) return std::nullopt;
  return flipped.offsetBy(-screen.minX(), -screen.minY());
}

std::string SelectionOverlayView::highlightText(const PickHighlight& highlight, const L10n& l10n) {
  if (highlight.levelCount <= 1) return highlight.label;
  return highlight.label + "  " + L10n::Picker(l10n).level(highlight.level + 1, highlight.levelCount);
}

std::string SelectionOverlayView::dragText(const Rect& global) {
  // Printed, not cast: a length no integer holds still gets a text.
  const auto whole = [](double length) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(length));
    return std::string(text);
  };
  return whole(global.width()) + " \u00D7 " + whole(global.height());
}

Rect SelectionOverlayView::tagFrame(const Rect& outlined, Size textSize, bool showsSnowflake, const Rect& bounds) {
  const double width = textSize.width + snowflakeWidth(showsSnowflake) + PinSpacing::md;
  const double height = textSize.height + PinSpacing::xs;
  double x = outlined.minX();
  double y = outlined.maxY() + kTagGap;
  if (y + height > bounds.maxY()) y = outlined.maxY() - height - kTagGap;
  if (x + width > bounds.maxX() - kTagScreenInset) {
    x = std::max(bounds.minX() + kTagScreenInset, bounds.maxX() - kTagScreenInset - width);
  }
  return {x, y, width, height};
}

void SelectionOverlayView::draw(Canvas& canvas) {
  const auto colors = ui_.colorContext();
  const Color stroke = (freezeMode ? PinNSColor::neutral() : PinNSColor::accent()).resolved(colors);
  const Color fill = (freezeMode ? PinNSColor::selectionFreezeFill() : PinNSColor::selectionFill()).resolved(colors);
  const double primaryHeight = ui_.screens().primaryHeight();
  const auto tagged = [&](std::string text) {
    return freezeMode ? L10n::Picker(l10n_).freezePrefix(text) : text;
  };

  if (highlight) {
    if (const auto r = local(highlight->frame, screenFrame, primaryHeight)) {
      const Path outline = Path::roundedRect(*r, PinRadius::sm);
      canvas.fill(outline, fill);
      canvas.stroke(outline, stroke, PinMetrics::hoverBorder);
      drawTag(canvas, tagged(highlightText(*highlight, l10n_)), *r, stroke, freezeMode);
    }
  }
  if (dragRect) {
    if (const auto r = local(*dragRect, screenFrame, primaryHeight)) {
      const Path outline = Path::roundedRect(*r, 0);
      canvas.fill(outline, fill);
      canvas.stroke(outline, stroke, kDragLineWidth, kDragDash);
      drawTag(canvas, tagged(dragText(*dragRect)), *r, stroke, freezeMode);
    }
  }
}

void SelectionOverlayView::drawTag(Canvas& canvas, const std::string& text, const Rect& outlined, Color color,
                                   bool showsSnowflake) {
  const FontSpec font = PinNSFont::calloutMedium();
  const Color onAccent = PinNSColor::onAccent().resolved(ui_.colorContext());
  const Size textSize = ui_.measurer().size(text, font);
  const Rect tag = tagFrame(outlined, textSize, showsSnowflake, bounds());
  canvas.fill(Path::roundedRect(tag, PinRadius::sm), color);
  if (showsSnowflake) {
    const double side = PinMetrics::toolbarFrozenIconSize;
    const SymbolConfiguration symbol{side, FontWeight::semibold};
    if (auto image = ui_.symbols().image("snowflake", symbol)) {
      // Tinted as a template of its own: a source-atop tint on this canvas would also cover the
      // opaque tag beneath the symbol.
      canvas.drawImage(*image, {tag.minX() + PinSpacing::xs, tag.midY() - side / 2, side, side}, onAccent);
    }
  }
  canvas.drawText(text, {tag.minX() + PinSpacing::xs + snowflakeWidth(showsSnowflake), tag.minY() + PinSpacing::xxs},
                  font, onAccent);
}

}  // namespace zelvora
