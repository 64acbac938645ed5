// The deck furniture's views. DeckHandleView is the pill at a screen edge that stands for a
// collapsed docked deck: a status dot, an application icon or the frozen badge, the deck's title,
// the member count and, while the deck is active, a keep-here button; it can pulse for attention.
// DockEdgeGlowView is the thin gradient strip that lights an edge while a dragged pin can dock
// there. DeckHintCapsule is a small capsule label with a symbol: the docking hint and the grip of a
// pinned deck. The deck presenter chooses what they show. Made in code only. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "PinCore/PinDeck.hpp"
#include "PinUI/AppIconCache.hpp"
#include "PinUI/DeckViewParts.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinStatusDotLayer.hpp"
#include "PinUI/StatusIndicator.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/VisualEffectView.hpp"

namespace zelvora {

// Where a handle finds application icons by bundle identifier.
class DeckIconSource {
 public:
  virtual ~DeckIconSource() = default;
  // The icon already at hand; never starts a lookup.
  virtual std::optional<ui::ImageRef> cachedIcon(const std::string& bundleID) const = 0;
  // Finds the icon, suspending while it is resolved; none when the application has none.
  virtual runtime::Async<std::optional<ui::ImageRef>> icon(std::string bundleID) = 0;
};

// Knows no icons: every application shows the placeholder.
class PlaceholderDeckIcons final : public DeckIconSource {
 public:
  std::optional<ui::ImageRef> cachedIcon(const std::string&) const override { return std::nullopt; }
  runtime::Async<std::optional<ui::ImageRef>> icon(std::string) override;
};

// The application icons the rest of the interface shows, from the program's icon cache.
class AppIconDeckIcons final : public DeckIconSource {
 public:
  explicit AppIconDeckIcons(AppIconCache& cache) : cache_(cache) {}
  std::optional<ui::ImageRef> cachedIcon(const std::string& bundleID) const override {
    return cache_.cachedIcon(bundleID);
  }
  runtime::Async<std::optional<ui::ImageRef>> icon(std::string bundleID) override;

 private:
  AppIconCache& cache_;
};

class DeckHandleView final : public ui::View {
 public:
  // What sits at the start of the pill.
  struct StatusLeading {
    StatusIndicator indicator = StatusIndicator::live;
    friend bool operator==(const StatusLeading&, const StatusLeading&) = default;
  };
  struct AppIconLeading {
    std::optional<std::string> bundleID;
    friend bool operator==(const AppIconLeading&, const AppIconLeading&) = default;
  };
  struct FrozenLeading {
    friend bool operator==(const FrozenLeading&, const FrozenLeading&) = default;
  };
  using Leading = std::variant<StatusLeading, AppIconLeading, FrozenLeading>;

  struct Content {
    Leading leading = StatusLeading{};
    std::string title;
    std::optional<int> count;  // none hides the count
    DockEdge edge = DockEdge::right;
    friend bool operator==(const Content&, const Content&) = default;
  };

  struct Style {
    enum class Kind {
      dropTarget,  // a dragged pin hovers over the handle: `text` replaces the title
      normal,
      active,  // the deck is the active one: the keep-here button shows
    };
    Kind kind = Kind::normal;
    std::string text;

    static Style dropTarget(std::string text) { return {Kind::dropTarget, std::move(text)}; }
    static Style normal() { return {}; }
    static Style active() { return {Kind::active, {}}; }
    friend bool operator==(const Style&, const Style&) = default;
  };

  static constexpr double height = 30;
  static constexpr double maxTitleWidth = 150;
  static constexpr double actionSize = 22;

  // `icons` outlives the view.
  static std::shared_ptr<DeckHandleView> make(ui::UiContext& ui, const L10n& l10n, DeckIconSource& icons,
                                              Rect frame = {});

  std::function<void()> onPinHere;

  const Content& content() const { return content_; }
  const Style& style() const { return style_; }
  // Shows `content` in `style`: nothing happens when both are unchanged; a new leading loads its
  // icon again.
  void update(Content content, Style style);
  // Applies the content and style to the parts again and reads the localised texts anew.
  void refresh();
  // The width the handle needs for its content and style.
  double fittingWidth() const;
  // Plays the attention pulse once, from its beginning.
  void pulse();

  // The parts, for the panel and for tests.
  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<ui::Layer>& tint() const { return tint_; }
  const std::shared_ptr<ui::Layer>& ring() const { return ring_; }
  const std::shared_ptr<PinStatusDotLayer>& dot() const { return dot_; }
  const std::shared_ptr<ui::View>& dotHost() const { return dotHost_; }
  const std::shared_ptr<DeckImageView>& icon() const { return icon_; }
  const std::shared_ptr<TextLabelView>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<TextLabelView>& countLabel() const { return countLabel_; }
  const std::shared_ptr<DeckActionButton>& keepHereButton() const { return keepHereButton_; }

  void layout() override;

 private:
  DeckHandleView(ui::UiContext& ui, const L10n& l10n, DeckIconSource& icons, Rect frame);
  void build();
  void loadLeadingIcon();
  void showPlaceholder();
  double leadingSize() const;
  double titleWidth() const;

  ui::UiContext& ui_;
  const L10n& l10n_;
  DeckIconSource& icons_;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<ui::Layer> tint_;
  std::shared_ptr<ui::Layer> ring_;
  std::shared_ptr<PassThroughView> ringHost_;  // keeps the ring above every part
  std::shared_ptr<PinStatusDotLayer> dot_;
  std::shared_ptr<ui::View> dotHost_;
  std::shared_ptr<DeckImageView> icon_;
  std::shared_ptr<TextLabelView> titleLabel_;
  std::shared_ptr<TextLabelView> countLabel_;
  std::shared_ptr<DeckActionButton> keepHereButton_;
  runtime::ScopedTask iconTask_;
  Content content_;
  Style style_;
};

class DockEdgeGlowView final : public ui::View {
 public:
  static constexpr double stripWidth = 6;

  DockEdgeGlowView(ui::UiContext& ui, Rect frame = {});
  const std::shared_ptr<ui::GradientLayer>& strip() const { return strip_; }
  void layout() override;

 private:
  std::shared_ptr<ui::GradientLayer> strip_;
};

class DeckHintCapsule final : public ui::View {
 public:
  static constexpr double height = 28;

  DeckHintCapsule(ui::UiContext& ui, const std::string& symbol);

  const std::string& text() const { return label_->text(); }
  void setText(std::string text);
  bool isHighlighted() const { return isHighlighted_; }
  void setHighlighted(bool highlighted);
  Size fittingSize() const;

  const std::shared_ptr<ui::VisualEffectView>& background() const { return background_; }
  const std::shared_ptr<ui::Layer>& tint() const { return tint_; }
  const std::shared_ptr<DeckImageView>& icon() const { return icon_; }
  const std::shared_ptr<TextLabelView>& label() const { return label_; }

  void layout() override;

 private:
  bool isHighlighted_ = false;
  std::shared_ptr<ui::VisualEffectView> background_;
  std::shared_ptr<ui::Layer> tint_;
  std::shared_ptr<DeckImageView> icon_;
  std::shared_ptr<TextLabelView> label_;
};

}  // namespace zelvora
