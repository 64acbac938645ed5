#include "PinUI/PinAppIcon.hpp"

#include <cmath>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinColors.hpp"

namespace zelvora {

namespace {

constexpr double kRadiusRatio = 0.22;
constexpr double kBadgeSymbolRatio = 0.58;
constexpr double kShadowRadius = 1;
constexpr double kShadowDrop = 0.5;

// What the view keeps while it stays in the tree: the icon it shows.
struct LoadedIcon {
  explicit LoadedIcon(ui::ObservationCenter& center, std::optional<ui::ImageRef> initial)
      : icon(center, std::move(initial)) {}
  ui::Observed<std::optional<ui::ImageRef>> icon;
};

runtime::Async<void> loadIcon(std::shared_ptr<LoadedIcon> loaded, AppIconCache* cache, std::string bundleID) {
  auto icon = co_await cache->icon(std::move(bundleID));
  loaded->icon.set(std::move(icon));
}

ui::ViewNode withIconShadow(ui::ViewNode node) {
  return std::move(node).withShadow(PinColor::shadowIcon(), kShadowRadius, Size{0, -kShadowDrop});
}

ui::ViewNode picture(const ui::ImageRef& image, double side) {
  return ui::PictureImage(image, ui::ImageContentMode::fit).withFrame(Size{side, side});
}

ui::ViewNode badge(const std::string& symbol, const ui::UiColor& foreground, const ui::UiColor& background,
                   PinAppIconSize size, std::string label) {
  const double side = points(size);
  auto mark = ui::SymbolImage(symbol)
                  .withFont(ui::FontSpec{badgeSymbolSize(size), ui::FontWeight::medium})
                  .withForeground(foreground);
  return withIconShadow(ui::ZStack({std::move(mark)})
                            .withFrame(Size{side, side})
                            .withBackground(background)
                            .withClip(cornerRadius(size))
                            .withBorder(PinColor::stroke(), PinMetrics::hairline)
                            .withAccessibilityLabel(std::move(label)));
}

ui::ViewNode appIcon(const std::optional<ui::ImageRef>& loaded, PinAppIconSize size, const std::string& name) {
  if (loaded && *loaded) return withIconShadow(picture(*loaded, points(size)).withAccessibilityLabel(name));
  return badge("macwindow", PinColor::textSecondary(), PinColor::appFallbackBackground(), size, name);
}

ui::ViewNode webIcon(const PinAppIconSource::Web& web, PinAppIconSize size, const L10n& l10n) {
  std::string label = l10n.string("pinKind.webCard");
  if (!web.favicon) return badge("globe", PinColor::accent(), PinColor::webBadgeBackground(), size, std::move(label));
  return withIconShadow(picture(web.favicon, points(size))
                            .withClip(cornerRadius(size))
                            .withBorder(PinColor::stroke(), PinMetrics::hairline)
                            .withAccessibilityLabel(std::move(label)));
}

}  // namespace

PinAppIconSource PinAppIconSource::of(const PinSpec& pin) {
  if (const auto* web = pin.webPin()) return PinAppIconSource::web(web->url);
  const auto& source = pin.capture()->source;
  return PinAppIconSource::app(source.bundleID, source.appName);
}

std::string PinAppIconSource::loadingKey() const {
  const auto* app = asApp();
  return app && app->bundleID ? *app->bundleID : std::string();
}

double points(PinAppIconSize size) {
  switch (size) {
    case PinAppIconSize::small: return PinMetrics::appIconSmall;
    case PinAppIconSize::medium: return PinMetrics::appIconMedium;
    case PinAppIconSize::large: return PinMetrics::appIconLarge;
  }
  return PinMetrics::appIconMedium;
}

double cornerRadius(PinAppIconSize size) { return std::round(points(size) * kRadiusRatio); }

double badgeSymbolSize(PinAppIconSize size) { return std::round(points(size) * kBadgeSymbolRatio); }

ui::ViewNode PinAppIcon::body(const L10n& l10n) const {
  if (const auto* web = source.asWeb()) return webIcon(*web, size, l10n);
  const auto& app = *source.asApp();
  const std::string key = source.loadingKey();
  if (key.empty()) return appIcon(std::nullopt, size, app.name);
  return ui::Scoped([app, key, size = size, cache = &cache](ui::NodeScope& scope) {
    auto loaded = scope.state<LoadedIcon>(
        [&] { return std::make_shared<LoadedIcon>(cache->ui().observation(), cache->cachedIcon(key)); });
    return appIcon(loaded->icon.get(), size, app.name).withTask(key, [loaded, cache, key] {
      return loadIcon(loaded, cache, key);
    });
  });
}

}  // namespace zelvora
