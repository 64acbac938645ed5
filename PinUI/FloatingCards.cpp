#include "PinUI/FloatingCards.hpp"

#include <algorithm>
#include <numbers>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

std::shared_ptr<Window> PinFloatingPanel::make(UiContext& ui) {
  WindowStyle style;
  style.nonActivating = true;
  style.keyPolicy = KeyPolicy::never;
  auto panel = ui.windows().makeWindow({}, style);
  panel->setLevel(WindowLevel::floating);
  panel->setOpaque(false);
  panel->setBackgroundColor(Color::clear());
  panel->setHasShadow(true);
  panel->setCollectionBehavior(CollectionBehavior::moveToActiveSpace | CollectionBehavior::fullScreenAuxiliary);
  panel->setReleasedWhenClosed(false);
  return panel;
}

std::shared_ptr<VisualEffectView> PinFloatingVisualEffectBackground::makeView(UiContext& ui) const {
  auto view = std::make_shared<VisualEffectView>();
  view->material = Material::popover;
  view->blendingMode = BlendingMode::behindWindow;
  view->state = EffectState::active;
  view->setLayer(Layer::make(ui.compositor()));
  update(*view);
  return view;
}

void PinFloatingVisualEffectBackground::update(VisualEffectView& view) const {
  if (!view.layer()) return;
  view.layer()->update([&](LayerState& state) {
    state.cornerRadius = cornerRadius.value_or(0);
    state.masksToBounds = cornerRadius.has_value();
  });
}

Path PinPopoverCardShape::path(const Rect& rect) const {
  const double pi = std::numbers::pi;
  const double halfWidth = arrowWidth / 2;
  const double top = rect.minY() + arrowHeight;
  const double r = std::min({cornerRadius, rect.width() / 2, std::max(0.0, (rect.height() - arrowHeight) / 2)});
  // The arrow never runs into a rounded corner; when both limits conflict the right one wins.
  const double tip = std::min(rect.maxX() - r - halfWidth, std::max(rect.minX() + r + halfWidth, arrowLeading));
  Path path;
  path.move({rect.minX() + r, top});
  path.line({tip - halfWidth, top});
  path.line({tip, rect.minY()});
  path.line({tip + halfWidth, top});
  path.line({rect.maxX() - r, top});
  path.arc({rect.maxX() - r, top + r}, r, -pi / 2, 0, false);
  path.line({rect.maxX(), rect.maxY() - r});
  path.arc({rect.maxX() - r, rect.maxY() - r}, r, 0, pi / 2, false);
  path.line({rect.minX() + r, rect.maxY()});
  path.arc({rect.minX() + r, rect.maxY() - r}, r, pi / 2, pi, false);
  path.line({rect.minX(), top + r});
  path.arc({rect.minX() + r, top + r}, r, pi, 3 * pi / 2, false);
  path.close();
  return path;
}

ViewNode PinFloatingCloseButton(std::function<void()> action, bool isHovered, std::function<void(bool)> onHoverChange,
                                bool reduceMotion, const L10n& l10n) {
  const double side = PinMetrics::floatingCloseButtonSize;
  auto symbol = SymbolImage("xmark")
                    .withFont(PinFont::floatingClose())
                    .withForeground(isHovered ? PinColor::textPrimary() : PinColor::textTertiary());
  // The circle is the button's hit and hover shape.
  auto button = Button("", std::move(action), ButtonStyle::plain);
  button.children.push_back(std::move(symbol));
  const auto text = l10n.string("common.close");
  return std::move(button)
      .withFrame({side, side})
      .withBackground(isHovered ? PinColor::fillHover() : UiColor::fixed(Color::clear()))
      .withClip(side / 2)
      .withOnHover(std::move(onHoverChange))
      .withAnimation(PinMotion::resolved(PinMotion::fast(), reduceMotion), isHovered ? "hovered" : "idle")
      .withHelp(text)
      .withAccessibilityLabel(text);
}

}  // namespace zelvora
