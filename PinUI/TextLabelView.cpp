#include "PinUI/TextLabelView.hpp"

#include "Platform/UI/Model/TextLayout.hpp"

namespace zelvora {

using namespace ui;

TextLabelView::TextLabelView(UiContext& ui, std::string text, FontSpec font, UiColor color)
    : ui_(ui), text_(std::move(text)), font_(font), color_(std::move(color)) {}

void TextLabelView::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

Color TextLabelView::resolvedTextColor() const { return color_.resolved(ui_.colorContext()); }

void TextLabelView::setTextColor(UiColor color) {
  color_ = std::move(color);
  setNeedsDisplay();
}

void TextLabelView::setAlignment(Alignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextLabelView::setLineBreak(LineBreak lineBreak) {
  lineBreak_ = lineBreak;
  setNeedsDisplay();
}

Size TextLabelView::cellSize() const { return ui_.measurer().size(text_, font_); }

std::string TextLabelView::displayedText() const {
  if (lineBreak_ == LineBreak::clipping) return text_;
  TextLayout layout(ui_.measurer());
  return layout.shown(text_, font_, bounds().width(), 1);
}

void TextLabelView::draw(Canvas& canvas) {
  if (text_.empty()) return;
  const Rect box = bounds();
  const std::string shown = displayedText();
  const Size size = ui_.measurer().size(shown, font_);
  const double x = alignment_ == Alignment::center ? box.midX() - size.width / 2 : box.minX();
  canvas.save();
  canvas.clip(Path::roundedRect(box, 0));
  canvas.drawText(shown, {x, box.midY() - size.height / 2}, font_, resolvedTextColor());
  canvas.restore();
}

}  // namespace zelvora
