// TextLabelView: one line of text in a font and colour, the interface's plain label: it measures
// the size its text takes (cellSize) and draws it at its leading edge or centred, vertically
// centred, cut off at its bounds or cut at the tail with "…". It never takes the mouse. Main actor
// only.
#pragma once

#include <string>

#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class TextLabelView : public ui::View {
 public:
  enum class Alignment { leading, center };
  // What becomes of a text wider than the bounds.
  enum class LineBreak { clipping, truncatingTail };

  TextLabelView(ui::UiContext& ui, std::string text, ui::FontSpec font, ui::UiColor color);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const ui::FontSpec& font() const { return font_; }
  // The colour resolved in the interface's appearance now.
  ui::Color resolvedTextColor() const;
  void setTextColor(ui::UiColor color);
  Alignment alignment() const { return alignment_; }
  void setAlignment(Alignment alignment);
  LineBreak lineBreak() const { return lineBreak_; }
  void setLineBreak(LineBreak lineBreak);
  // What the label shows in its bounds now.
  std::string displayedText() const;

  // The size the text takes on one line, unbounded.
  Size cellSize() const;

  std::shared_ptr<ui::View> hitTest(Point) override { return nullptr; }
  void draw(ui::Canvas& canvas) override;

 private:
  ui::UiContext& ui_;
  std::string text_;
  ui::FontSpec font_;
  ui::UiColor color_;
  Alignment alignment_ = Alignment::leading;
  LineBreak lineBreak_ = LineBreak::clipping;
};

}  // namespace zelvora
