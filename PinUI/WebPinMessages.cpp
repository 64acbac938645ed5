#include "PinUI/WebPinMessages.hpp"

#include "PinUI/L10nAccessors.hpp"

namespace zelvora::WebPinMessages {

std::string switchingToCapture(const L10n& l10n, std::string_view browserName) {
  return L10n::WebMessage(l10n).switchingToCapture(l10n.embedded(browserName));
}

std::string syncingSession(const L10n& l10n, std::string_view browserName) {
  return L10n::WebMessage(l10n).syncingSession(l10n.embedded(browserName));
}

std::string sessionUnavailable(const L10n& l10n, std::string_view browserName) {
  return L10n::WebMessage(l10n).sessionUnavailable(l10n.embedded(browserName));
}

std::optional<std::string> captureResult(const L10n& l10n, WebPinFallbackResult result, std::string_view browserName) {
  const L10n::WebMessage texts(l10n);
  const std::string browser = l10n.embedded(browserName);
  std::string reason;
  switch (result) {
    case WebPinFallbackResult::switched:
    case WebPinFallbackResult::pinGone: return std::nullopt;
    case WebPinFallbackResult::noSourceTab:
    case WebPinFallbackResult::tabRefused: reason = texts.reasonNoSourceTab(); break;
    case WebPinFallbackResult::timedOut: reason = texts.reasonTimedOut(browser); break;
    case WebPinFallbackResult::extensionUnavailable: reason = texts.reasonExtensionUnavailable(browser); break;
    case WebPinFallbackResult::extensionOutdated: reason = texts.reasonExtensionOutdated(browser); break;
    case WebPinFallbackResult::windowNotFound: reason = texts.reasonWindowNotFound(); break;
    case WebPinFallbackResult::anchorNotFound: reason = texts.reasonAnchorNotFound(); break;
    case WebPinFallbackResult::saveFailed: reason = texts.reasonSaveFailed(); break;
    case WebPinFallbackResult::sourceChanged: reason = texts.reasonSourceChanged(); break;
  }
  return texts.captureFailed(browser, reason);
}

}  // namespace zelvora::WebPinMessages
