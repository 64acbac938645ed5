#include "PinUI/DeckHandleView.hpp"

#include <algorithm>
#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HUDFloatingPanel.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "PinUI/PinStatusViews.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr char kPlaceholderSymbol[] = "macwindow";
constexpr char kFrozenSymbol[] = "snowflake";
constexpr char kKeepHereSymbol[] = "pip.exit";
constexpr double kPulseDuration = PinMotion::pulseDuration;

// The corners away from the screen edge: the pill's edge side stays square.
unsigned roundedCorners(DockEdge edge) {
  return edge == DockEdge::right ? CornerMask::minXMinY | CornerMask::minXMaxY
                                 : CornerMask::maxXMinY | CornerMask::maxXMaxY;
}

// A plain layer filled with the accent colour, invisible until shown.
std::shared_ptr<Layer> makeTint(UiContext& ui) {
  auto tint = Layer::make(ui.compositor());
  const Color accent = PinNSColor::accent().resolved(ui.colorContext());
  tint->update([&](LayerState& state) {
    state.backgroundColor = accent;
    state.opacity = 0;
  });
  return tint;
}

// Fills `view` and its backing layer with `frame`.
void place(View& view, const Rect& frame) {
  view.setFrame(frame);
  if (const auto& layer = view.layer()) layer->setFrame(view.bounds());
}

}  // namespace

runtime::Async<std::optional<ui::ImageRef>> PlaceholderDeckIcons::icon(std::string) { co_return std::nullopt; }

runtime::Async<std::optional<ui::ImageRef>> AppIconDeckIcons::icon(std::string bundleID) {
  co_return co_await cache_.icon(std::move(bundleID));
}

// --- DeckHandleView ---

DeckHandleView::DeckHandleView(UiContext& ui, const L10n& l10n, DeckIconSource& icons, Rect frame)
    : View(frame), ui_(ui), l10n_(l10n), icons_(icons) {}

std::shared_ptr<DeckHandleView> DeckHandleView::make(UiContext& ui, const L10n& l10n, DeckIconSource& icons,
                                                     Rect frame) {
  std::shared_ptr<DeckHandleView> view(new DeckHandleView(ui, l10n, icons, frame));
  view->build();
  return view;
}

void DeckHandleView::build() {
  const auto colors = ui_.colorContext();
  accessibility().role = "button";

  background_ = HUDSurface::makeBackground(ui_, height / 2);
  tint_ = makeTint(ui_);
  background_->layer()->addSublayer(tint_);

  ring_ = Layer::make(ui_.compositor());
  const Color accent = PinNSColor::accent().resolved(colors);
  ring_->update([&](LayerState& state) {
    state.borderColor = accent;
    state.borderWidth = PinMetrics::hoverBorder;
    state.shadowColor = accent;
    state.shadowRadius = PinSpacing::xxs;
    state.shadowOpacity = 1;
    state.shadowOffset = {0, 0};
    state.opacity = 0;
  });
  ringHost_ = std::make_shared<PassThroughView>();
  ringHost_->setLayer(ring_);

  dot_ = PinStatusDotLayer::make(ui_, PinMetrics::statusDotForm, false);
  dot_->name = "statusDot";
  dotHost_ = std::make_shared<View>();
  dotHost_->setLayer(Layer::make(ui_.compositor()));
  dotHost_->layer()->addSublayer(dot_);

  icon_ = std::make_shared<DeckImageView>(ui_.compositor(), PinRadius::xs);
  titleLabel_ = std::make_shared<TextLabelView>(ui_, "", PinNSFont::calloutMedium(), PinNSColor::hudForeground());
  titleLabel_->setLineBreak(TextLabelView::LineBreak::truncatingTail);
  countLabel_ = std::make_shared<TextLabelView>(ui_, "", PinNSFont::calloutMedium(), PinNSColor::hudSecondary());
  countLabel_->setLineBreak(TextLabelView::LineBreak::truncatingTail);
  keepHereButton_ = std::make_shared<DeckActionButton>(ui_, kKeepHereSymbol, actionSize);
  std::weak_ptr<DeckHandleView> weak = std::static_pointer_cast<DeckHandleView>(shared_from_this());
  keepHereButton_->action = [weak] {
    auto self = weak.lock();
    if (self && self->onPinHere) self->onPinHere();
  };

  addSubview(background_);
  addSubview(dotHost_);
  addSubview(icon_);
  addSubview(titleLabel_);
  addSubview(countLabel_);
  addSubview(keepHereButton_);
  addSubview(ringHost_);
  refresh();
}

void DeckHandleView::update(Content content, Style style) {
  if (content == content_ && style == style_) return;
  const bool newLeading = content.leading != content_.leading;
  content_ = std::move(content);
  style_ = std::move(style);
  if (newLeading) loadLeadingIcon();
  refresh();
}

void DeckHandleView::refresh() {
  if (style_.kind == Style::Kind::dropTarget) {
    titleLabel_->setText(style_.text);
    countLabel_->setHidden(true);
  } else {
    titleLabel_->setText(content_.title);
    countLabel_->setText(content_.count ? std::to_string(*content_.count) : std::string());
    countLabel_->setHidden(!content_.count);
  }
  const bool normal = style_.kind == Style::Kind::normal;
  tint_->setOpacity(normal ? 0 : 1);
  countLabel_->setTextColor(normal ? PinNSColor::hudSecondary() : PinNSColor::hudForeground());
  keepHereButton_->setHidden(style_.kind != Style::Kind::active);

  if (const auto* status = std::get_if<StatusLeading>(&content_.leading)) {
    dotHost_->setHidden(false);
    icon_->setHidden(true);
    dot_->update(status->indicator, false);  // a handle's dot never pulses
  } else {
    dotHost_->setHidden(true);
    icon_->setHidden(false);
  }

  accessibility().label = titleLabel_->text();
  const L10n::Deck deck(l10n_);
  keepHereButton_->setToolTip(deck.handlePinHereHelp());
  keepHereButton_->accessibility().label = deck.handlePinHere();
  setNeedsLayout();
  setNeedsDisplay();
}

void DeckHandleView::showPlaceholder() {
  auto image = ui_.symbols().image(kPlaceholderSymbol, {PinMetrics::deckHandleIcon, FontWeight::semibold});
  icon_->setImage(std::move(image), PinNSColor::hudForeground().resolved(ui_.colorContext()));
}

void DeckHandleView::loadLeadingIcon() {
  iconTask_ = runtime::ScopedTask();  // a lookup still running never lands
  if (std::holds_alternative<StatusLeading>(content_.leading)) return;
  const auto colors = ui_.colorContext();
  if (std::holds_alternative<FrozenLeading>(content_.leading)) {
    icon_->setImage(ui_.symbols().image(kFrozenSymbol, {PinMetrics::deckHandleIcon, FontWeight::semibold}),
                    PinNSColor::hudForeground().resolved(colors));
    icon_->setBackgroundColor(PinNSColor::neutral().resolved(colors));
    return;
  }
  icon_->setBackgroundColor(std::nullopt);
  const auto& bundleID = std::get<AppIconLeading>(content_.leading).bundleID;
  if (!bundleID) {
    showPlaceholder();
    return;
  }
  if (auto cached = icons_.cachedIcon(*bundleID)) {
    icon_->setImage(std::move(cached), std::nullopt);
    return;
  }
  showPlaceholder();
  std::weak_ptr<DeckHandleView> weak = std::static_pointer_cast<DeckHandleView>(shared_from_this());
  runtime::TaskBody lookup = [weak, icons = &icons_, id = *bundleID]() -> runtime::Async<void> {
    auto image = co_await icons->icon(id);
    if (co_await runtime::isCancelled()) co_return;
    auto self = weak.lock();
    if (self && image) self->icon_->setImage(std::move(image), std::nullopt);
  };
  iconTask_ = runtime::spawn(ui_.env(), ui_.env().mainActor(), "deck.handleIcon", std::move(lookup));
}

double DeckHandleView::leadingSize() const {
  return std::holds_alternative<StatusLeading>(content_.leading) ? PinMetrics::statusDotForm : PinMetrics::appIconSmall;
}

double DeckHandleView::titleWidth() const {
  return std::min(maxTitleWidth, std::ceil(titleLabel_->cellSize().width));
}

double DeckHandleView::fittingWidth() const {
  double width = PinSpacing::sm + PinSpacing::xs + PinSpacing::xxs + leadingSize() + PinSpacing::xs + titleWidth();
  if (!countLabel_->isHidden()) width += PinSpacing::xxs + std::ceil(countLabel_->cellSize().width);
  if (style_.kind == Style::Kind::active) width += actionSize + PinSpacing::xxs;
  return std::ceil(width);
}

void DeckHandleView::pulse() {
  const std::vector<AnimValue> values{0.0, 1.0, 0.2, 1.0, 0.0};
  ring_->add(Animation::keyframes(KeyPath::opacity, values, kPulseDuration), "pulse");
}

void DeckHandleView::layout() {
  const Rect box = bounds();
  const double middle = box.midY();
  const unsigned corners = roundedCorners(content_.edge);
  place(*background_, box);
  tint_->setFrame(background_->bounds());
  background_->layer()->update([&](LayerState& state) {
    state.cornerRadius = box.height() / 2;
    state.maskedCorners = corners;
  });
  place(*ringHost_, box);
  ring_->update([&](LayerState& state) {
    state.cornerRadius = box.height() / 2;
    state.maskedCorners = corners;
  });

  double x = content_.edge == DockEdge::right ? PinSpacing::sm - 1 : PinSpacing::sm;
  const double side = leadingSize();
  const Rect leading{x, middle - side / 2, side, side};
  icon_->setFrame(leading);
  place(*dotHost_, leading);
  dot_->setFrame(dotHost_->bounds());
  x += side + PinSpacing::xs;

  const double lineHeight = titleLabel_->cellSize().height;
  const double title = titleWidth();
  titleLabel_->setFrame({x, middle - lineHeight / 2, title, lineHeight});
  x += title;
  if (!countLabel_->isHidden()) {
    const double count = std::ceil(countLabel_->cellSize().width);
    countLabel_->setFrame({x + PinSpacing::xxs, middle - lineHeight / 2, count, lineHeight});
    x += PinSpacing::xxs + count;
  }
  if (!keepHereButton_->isHidden()) {
    keepHereButton_->setFrame({x + PinSpacing::xxs, middle - actionSize / 2, actionSize, actionSize});
  }
}

// --- DockEdgeGlowView ---

DockEdgeGlowView::DockEdgeGlowView(UiContext& ui, Rect frame) : View(frame) {
  const Color accent = PinNSColor::accent().resolved(ui.colorContext());
  strip_ = GradientLayer::make(ui.compositor());
  // Fades out at both ends.
  strip_->stops = {{accent.withAlpha(0), 0}, {accent, 0.18}, {accent, 0.82}, {accent.withAlpha(0), 1}};
  strip_->update([&](LayerState& state) {
    state.shadowColor = accent;
    state.shadowRadius = PinSpacing::sm;
    state.shadowOpacity = 1;
    state.shadowOffset = {0, 0};
  });
  strip_->setFrame(bounds());
  setLayer(strip_);
}

void DockEdgeGlowView::layout() { strip_->setFrame(bounds()); }

// --- DeckHintCapsule ---

namespace {
// From the capsule's leading edge to its label: inset, icon, spacing and 2 pt more.
constexpr double kCapsuleLabelX = PinSpacing::sm + PinMetrics::toolbarIcon + PinSpacing::xxs + 2;
}  // namespace

DeckHintCapsule::DeckHintCapsule(UiContext& ui, const std::string& symbol) {
  const auto colors = ui.colorContext();
  const Color foreground = PinNSColor::hudForeground().resolved(colors);
  background_ = HUDSurface::makeBackground(ui, height / 2);
  tint_ = makeTint(ui);
  background_->layer()->addSublayer(tint_);
  icon_ = std::make_shared<DeckImageView>(ui.compositor(), 0);
  icon_->setImage(ui.symbols().image(symbol, {PinMetrics::toolbarIcon, FontWeight::medium}), foreground);
  label_ = std::make_shared<TextLabelView>(ui, "", PinNSFont::calloutMedium(), PinNSColor::hudForeground());
  label_->setLineBreak(TextLabelView::LineBreak::truncatingTail);
  addSubview(background_);
  addSubview(icon_);
  addSubview(label_);
}

void DeckHintCapsule::setText(std::string text) {
  label_->setText(std::move(text));
  setNeedsLayout();
}

void DeckHintCapsule::setHighlighted(bool highlighted) {
  isHighlighted_ = highlighted;
  tint_->setOpacity(highlighted ? 1 : 0);
}

Size DeckHintCapsule::fittingSize() const {
  return {std::ceil(PinMetrics::toolbarIcon + PinSpacing::xxs + 2 + 2 * PinSpacing::sm + label_->cellSize().width),
          height};
}

void DeckHintCapsule::layout() {
  const Rect box = bounds();
  const double middle = box.midY();
  place(*background_, box);
  tint_->setFrame(background_->bounds());
  const double icon = PinMetrics::toolbarIcon;
  icon_->setFrame({PinSpacing::sm, middle - icon / 2, icon, icon});
  const Size label = label_->cellSize();
  label_->setFrame({kCapsuleLabelX, middle - label.height / 2, label.width, label.height});
}

}  // namespace zelvora
