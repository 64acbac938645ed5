// SelectionOverlayView: what one screen's picker overlay draws: the picked candidate's highlight
// with its label tag, or the rectangle being dragged with its size, in the accent colours or, in
// freeze mode, the neutral ones with a snowflake in the tag. Its owner (the picker session) sets the
// four fields and asks for a redisplay. Not flipped (y up); global rectangles come in window-server
// coordinates. Main actor only.
#pragma once

#include <optional>
#include <string>

#include "PinCore/PickHighlight.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora {

class SelectionOverlayView final : public ui::View {
 public:
  // The screen's frame in the screens' global coordinates; the view's own frame starts at (0, 0).
  SelectionOverlayView(ui::UiContext& ui, const L10n& l10n, const Rect& frame, const Rect& screenFrame);

  Rect screenFrame;
  std::optional<PickHighlight> highlight;
  std::optional<Rect> dragRect;  // window-server coordinates
  bool freezeMode = false;

  void draw(ui::Canvas& canvas) override;

  // --- The rules of the drawing ---
  // A window-server rectangle in the view's coordinates, whole (drawing clips it); none when it
  // does not meet the screen. H is the first screen's height (0 without screens).
  static std::optional<Rect> local(const Rect& global, const Rect& screenFrame, double primaryScreenHeight);
  // The label, with the level ("Level 1 of 3") after two spaces when there are several levels.
  static std::string highlightText(const PickHighlight& highlight, const L10n& l10n);
  // The rectangle's size in whole points, "W × H".
  static std::string dragText(const Rect& global);
  // Where a tag of a text of `textSize` goes for the outlined rectangle `outlined`: 6 points above
  // it, inside its top edge when it would leave the view's top, pulled in to 4 points from the
  // view's right edge (never left of its left edge + 4).
  static Rect tagFrame(const Rect& outlined, Size textSize, bool showsSnowflake, const Rect& bounds);

 private:
  void drawTag(ui::Canvas& canvas, const std::string& text, const Rect& outlined, ui::Color color, bool showsSnowflake);

  ui::UiContext& ui_;
  const L10n& l10n_;
};

}  // namespace zelvora
