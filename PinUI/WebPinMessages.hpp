// WebPinMessages: the texts a web pin window shows while it switches to capturing the browser tab
// or re-syncs its sign-in with the browser, in the interface language, the browser's name set into
// each sentence. Free functions; main actor (they read the L10n).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PinCore/WebPinSpec.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora::WebPinMessages {

std::string switchingToCapture(const L10n& l10n, std::string_view browserName);
std::string syncingSession(const L10n& l10n, std::string_view browserName);
std::string sessionUnavailable(const L10n& l10n, std::string_view browserName);

// Why the switch to a capture failed, naming the browser; nothing for a switch that happened or a
// pin that no longer exists, where the window shows nothing.
std::optional<std::string> captureResult(const L10n& l10n, WebPinFallbackResult result, std::string_view browserName);

}  // namespace zelvora::WebPinMessages
