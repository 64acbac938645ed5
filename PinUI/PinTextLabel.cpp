#include "PinUI/PinTextLabel.hpp"

#include "Platform/UI/Model/TextLayout.hpp"

namespace zelvora {

using namespace ui;

PinTextLabel::PinTextLabel(const TextMeasurer& measurer, FontSpec font, Color color, Alignment alignment,
                           LineBreak lineBreak)
    : measurer_(measurer), font_(font), color_(color), alignment_(alignment), lineBreak_(lineBreak) {}

void PinTextLabel::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void PinTextLabel::setColor(Color color) {
  color_ = color;
  setNeedsDisplay();
}

Size PinTextLabel::naturalSize() const { return measurer_.size(text_, font_); }

std::string PinTextLabel::displayedText() const {
  if (lineBreak_ == LineBreak::clipping) return text_;
  TextLayout layout(measurer_);
  return layout.shown(text_, font_, bounds().width(), 1);
}

void PinTextLabel::draw(Canvas& canvas) {
  if (text_.empty()) return;
  const std::string shown = displayedText();
  const Size size = measurer_.size(shown, font_);
  const double x = alignment_ == Alignment::center ? (bounds().width() - size.width) / 2 : 0;
  const bool clips = lineBreak_ == LineBreak::clipping && size.width > bounds().width();
  if (clips) {
    canvas.save();
    canvas.clip(Path::roundedRect(Rect(Point{0, 0}, bounds().size), 0));
  }
  canvas.drawText(shown, {x, (bounds().height() - size.height) / 2}, font_, color_);
  if (clips) canvas.restore();
}

}  // namespace zelvora
