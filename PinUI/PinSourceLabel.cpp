#include "PinUI/PinSourceLabel.hpp"

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/UrlComponents.hpp"

namespace zelvora {
namespace {

// The label www followed by its dot, compared case-sensitively as the address writes it.
constexpr std::string_view kWwwLabel = "www.";

}  // namespace

std::string withoutWwwLabel(std::string host) {
  if (host.starts_with(kWwwLabel)) host.erase(0, kWwwLabel.size());
  return host;
}

std::optional<std::string> displayHost(std::string_view text) {
  const auto parts = UrlComponents::parse(text);
  if (!parts || !parts->host || parts->host->empty()) return std::nullopt;
  return withoutWwwLabel(*parts->host);
}

std::string sourceLabel(const PinSpec& spec, const L10n& l10n) {
  if (const CaptureSpec* capture = spec.capture()) {
    if (capture->source.isDesktopWidget()) return L10n::Window(l10n).desktopWidget();
    return capture->source.appName;
  }
  const WebPinSpec& web = *spec.webPin();
  if (auto host = displayHost(web.url)) return std::move(*host);
  return web.browserName.value_or(std::string());
}

}  // namespace zelvora
