// The icon of a pin's source at one of three sizes. PinAppIconSource says what it shows: an
// application (by identifier, when known) or a web page (with its site icon when one is at hand).
// PinAppIcon draws it: an application's own icon, a web page's site icon clipped to a rounded
// square, or a drawn badge ("macwindow" for applications, "globe" for web pages) while there is
// no picture. An icon the cache already holds shows in the first render; others are looked up by
// a task of the view. Node builders; main actor only.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "PinCore/PinSpec.hpp"
#include "PinUI/AppIconCache.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class PinAppIconSource {
 public:
  struct App {
    std::optional<std::string> bundleID;
    std::string name;
    friend bool operator==(const App&, const App&) = default;
  };
  // Site icons compare as objects, not by their pixels.
  struct Web {
    std::optional<std::string> url;
    ui::ImageRef favicon;
    friend bool operator==(const Web&, const Web&) = default;
  };

  static PinAppIconSource app(std::optional<std::string> bundleID, std::string name) {
    return PinAppIconSource(App{std::move(bundleID), std::move(name)});
  }
  static PinAppIconSource web(std::optional<std::string> url, ui::ImageRef favicon = nullptr) {
    return PinAppIconSource(Web{std::move(url), std::move(favicon)});
  }
  // A web pin's page without a site icon; a capture pin's application by its source identity.
  static PinAppIconSource of(const PinSpec& pin);

  const App* asApp() const { return std::get_if<App>(&value_); }
  const Web* asWeb() const { return std::get_if<Web>(&value_); }
  // The application identifier the view loads by; empty for web pages and unknown applications.
  std::string loadingKey() const;

  friend bool operator==(const PinAppIconSource&, const PinAppIconSource&) = default;

 private:
  explicit PinAppIconSource(std::variant<App, Web> value) : value_(std::move(value)) {}
  std::variant<App, Web> value_;
};

enum class PinAppIconSize { small, medium, large };

// The side of the icon's square, in points.
double points(PinAppIconSize size);
// The rounded square's corner radius: 0.22 of the side, to the nearest point.
double cornerRadius(PinAppIconSize size);
// The badge symbol's font size: 0.58 of the side, to the nearest point.
double badgeSymbolSize(PinAppIconSize size);

struct PinAppIcon {
  PinAppIconSource source;
  PinAppIconSize size = PinAppIconSize::medium;
  AppIconCache& cache;

  ui::ViewNode body(const L10n& l10n) const;
};

}  // namespace zelvora
