#include "PinUI/SelectionHintBar.hpp"

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/SelectionOverlayWindow.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr double kSegmentSpacing = 6;
constexpr double kBarTopInset = 16;  // below the top of the visible area
constexpr double kKeyCapPadding = 8;
constexpr double kKeyCapLabelHeight = 14;

// One line of text, centred in its bounds.
class HintLabel final : public View {
 public:
  HintLabel(Rect frame, std::string text, FontSpec font, Color color, Size textSize)
      : View(frame), text_(std::move(text)), font_(font), color_(color), textSize_(textSize) {}

  void draw(Canvas& canvas) override {
    const Rect box = bounds();
    canvas.drawText(text_, {box.midX() - textSize_.width / 2, box.midY() - textSize_.height / 2}, font_, color_);
  }

 private:
  std::string text_;
  FontSpec font_;
  Color color_;
  Size textSize_;
};

// A symbol image drawn over its bounds in one colour.
class HintSymbol final : public View {
 public:
  HintSymbol(Rect frame, std::optional<ImageRef> image, Color tint) : View(frame), image_(std::move(image)), tint_(tint) {}

  void draw(Canvas& canvas) override {
    if (image_) canvas.drawImage(*image_, bounds(), tint_);
  }

 private:
  std::optional<ImageRef> image_;
  Color tint_;
};

using Segment = SelectionHintBar::Segment;
Segment text(std::string value) { return {Segment::Kind::text, std::move(value)}; }
Segment key(std::string label, bool active = false) { return {Segment::Kind::key, std::move(label), active}; }
Segment symbol(std::string name) { return {Segment::Kind::symbol, std::move(name)}; }

}  // namespace

SelectionHintBar::SelectionHintBar(UiContext& ui, const L10n& l10n) : ui_(ui), l10n_(l10n) {
  background_ = HUDSurface::makeBackground(ui, PinMetrics::hintBarHeight / 2);
  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;
  panel_ = ui.windows().makeWindow({}, style);
  makePickerPanel(*panel_);
  panel_->setHasShadow(true);
  auto container = std::make_shared<View>();
  contentStack_ = std::make_shared<View>();
  container->addSubview(background_);
  container->addSubview(contentStack_);
  panel_->setContentView(container);
}

std::vector<Segment> SelectionHintBar::segments(bool wholeWindow, bool freezeMode, const L10n& l10n) {
  const L10n::Picker picker(l10n);
  std::vector<Segment> shown;
  if (freezeMode) {
    shown = {symbol("snowflake"), text(wholeWindow ? picker.hintFreezeWholeWindowMode() : picker.hintFreezeMode())};
    if (wholeWindow) shown.insert(shown.end(), {key("W", true), text(picker.hintBackToElements())});
    shown.insert(shown.end(), {key("F", true), text(picker.hintBackToLive())});
  } else if (wholeWindow) {
    shown = {text(picker.hintWholeWindowMode()), key("W", true), text(picker.hintBackToElements()), key("F"),
             text(picker.hintFreeze())};
  } else {
    shown = {text(picker.hintClickToPin()), key("↑"),  key("↓"), text(picker.hintChangeLevel()),
             key("W"),                      text(picker.hintWholeWindow()), key("F"), text(picker.hintFreeze())};
  }
  shown.insert(shown.end(), {key("Esc"), text(picker.hintExit())});
  return shown;
}

Size SelectionHintBar::keyCapSize(double textWidth) {
  return {std::max(std::ceil(textWidth) + kKeyCapPadding, PinMetrics::keyCapMinSize), PinMetrics::keyCapMinSize};
}

Rect SelectionHintBar::barFrame(double contentWidth, const Rect& visible) {
  const double width = std::ceil(contentWidth) + 2 * PinSpacing::md;
  const double height = PinMetrics::hintBarHeight;
  return {visible.midX() - width / 2, visible.maxY() - kBarTopInset - height, width, height};
}

std::shared_ptr<View> SelectionHintBar::makeKeyCap(const std::string& label, bool active) const {
  const auto colors = ui_.colorContext();
  const FontSpec font = PinNSFont::hudKeyCap();
  const Size textSize = ui_.measurer().size(label, font);
  const Size cap = keyCapSize(textSize.width);
  auto view = std::make_shared<View>(Rect{0, 0, cap.width, cap.height});
  view->setIdentifier("keyCap." + label);
  auto layer = Layer::make(ui_.compositor());
  layer->setFrame(view->frame());
  const Color fill = (active ? PinNSColor::hudKeyCapActiveFill() : PinNSColor::hudKeyCapFill()).resolved(colors);
  layer->update([&](LayerState& state) {
    state.cornerRadius = PinRadius::xs;
    state.cornerCurve = CornerCurve::continuous;
    state.backgroundColor = fill;
  });
  view->setLayer(layer);
  const Color foreground = (active ? PinNSColor::hudKeyCapActiveForeground() : PinNSColor::hudForeground()).resolved(colors);
  view->addSubview(std::make_shared<HintLabel>(
      Rect{0, (cap.height - kKeyCapLabelHeight) / 2, cap.width, kKeyCapLabelHeight}, label, font, foreground, textSize));
  return view;
}

std::shared_ptr<View> SelectionHintBar::makeSegmentView(const Segment& segment) const {
  const Color foreground = PinNSColor::hudForeground().resolved(ui_.colorContext());
  switch (segment.kind) {
    case Segment::Kind::symbol: {
      const double side = PinMetrics::toolbarFrozenIconSize;
      auto image = ui_.symbols().image(segment.value, {side, FontWeight::semibold});
      return std::make_shared<HintSymbol>(Rect{0, 0, side, side}, std::move(image), foreground);
    }
    case Segment::Kind::text: {
      const FontSpec font = PinNSFont::calloutMedium();
      const Size size = ui_.measurer().size(segment.value, font);
      return std::make_shared<HintLabel>(Rect{{0, 0}, size}, segment.value, font, foreground, size);
    }
    case Segment::Kind::key: return makeKeyCap(segment.value, segment.active);
  }
  return std::make_shared<View>();
}

Rect SelectionHintBar::pointerScreenVisibleFrame() const {
  auto& screens = ui_.screens();
  if (auto screen = screens.screenContaining(ui_.pointer().mouseLocation())) return screen->visibleFrame;
  if (auto primary = screens.primary()) return primary->visibleFrame;
  return {};
}

void SelectionHintBar::show(bool wholeWindow, bool freezeMode) {
  for (const auto& old : std::vector<std::shared_ptr<View>>(contentStack_->subviews())) old->removeFromSuperview();
  // A horizontal stack, centred vertically in the bar, with the segments' natural sizes.
  const double height = PinMetrics::hintBarHeight;
  double x = 0;
  for (const auto& segment : segments(wholeWindow, freezeMode, l10n_)) {
    auto view = makeSegmentView(segment);
    const Size size = view->frame().size;
    if (x > 0) x += kSegmentSpacing;
    view->setFrame({x, (height - size.height) / 2, size.width, size.height});
    if (const auto& layer = view->layer()) layer->setFrame(view->frame());
    contentStack_->addSubview(view);
    x += size.width;
  }
  const double contentWidth = x;
  const Rect bar = barFrame(contentWidth, pointerScreenVisibleFrame());
  panel_->setFrame(bar);
  panel_->contentView()->setFrame({0, 0, bar.width(), height});
  background_->setFrame({0, 0, bar.width(), height});
  if (const auto& layer = background_->layer()) layer->setFrame(background_->frame());
  contentStack_->setFrame({PinSpacing::md, 0, std::ceil(contentWidth), height});
  panel_->orderFrontRegardless();
}

}  // namespace zelvora
