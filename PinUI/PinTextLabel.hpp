// PinTextLabel: one line of text, vertically centred in its bounds, at the leading edge or
// centred; a text wider than the bounds is cut at the tail with "…" or simply clipped. The plain
// label of the HUD capsules and the deck furniture. Made in code only. Main actor only.
#pragma once

#include <string>

#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class PinTextLabel final : public ui::View {
 public:
  enum class Alignment { leading, center };
  enum class LineBreak { truncatingTail, clipping };

  PinTextLabel(const ui::TextMeasurer& measurer, ui::FontSpec font, ui::Color color,
               Alignment alignment = Alignment::leading, LineBreak lineBreak = LineBreak::truncatingTail);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  ui::Color color() const { return color_; }
  void setColor(ui::Color color);
  const ui::FontSpec& font() const { return font_; }
  Alignment alignment() const { return alignment_; }
  // The size of the whole text on one line.
  Size naturalSize() const;
  // What the label shows in its bounds now.
  std::string displayedText() const;

  void draw(ui::Canvas& canvas) override;

 private:
  const ui::TextMeasurer& measurer_;
  ui::FontSpec font_;
  ui::Color color_;
  Alignment alignment_;
  LineBreak lineBreak_;
  std::string text_;
};

}  // namespace zelvora
