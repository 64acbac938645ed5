// SelectionHintBar: the picker's key hints, a HUD capsule centred near the top of the visible area
// of the screen under the pointer. Each show() builds the segments of the mode anew (texts looked
// up again, the keys that toggle an active mode marked), sizes the bar to them and places it on the
// pointer's screen; the picker session orders the panel out at its end. The panel is click-through,
// at the screen-saver level and left out of screen captures. Main actor only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

class SelectionHintBar {
 public:
  struct Segment {
    enum class Kind { symbol, text, key };
    Kind kind;
    std::string value;  // the symbol name, the localised text or the key cap's label
    bool active = false;
    friend bool operator==(const Segment&, const Segment&) = default;
  };

  SelectionHintBar(ui::UiContext& ui, const L10n& l10n);

  const std::shared_ptr<ui::Window>& panel() const { return panel_; }
  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<ui::View>& contentStack() const { return contentStack_; }

  void show(bool wholeWindow, bool freezeMode);

  // The segments of a mode, in order, with their texts in the current language.
  static std::vector<Segment> segments(bool wholeWindow, bool freezeMode, const L10n& l10n);
  // A key cap for a label whose natural width is `textWidth`: 20 high, at least 20 wide.
  static Size keyCapSize(double textWidth);
  // The bar for content `contentWidth` wide: centred, 16 points below the top of `visibleFrame`.
  static Rect barFrame(double contentWidth, const Rect& visibleFrame);

 private:
  std::shared_ptr<ui::View> makeSegmentView(const Segment& segment) const;
  std::shared_ptr<ui::View> makeKeyCap(const std::string& key, bool active) const;
  Rect pointerScreenVisibleFrame() const;

  ui::UiContext& ui_;
  const L10n& l10n_;
  std::shared_ptr<ui::Window> panel_;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<ui::View> contentStack_;
};

}  // namespace zelvora
