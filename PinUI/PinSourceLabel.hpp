// The short texts that say where a pin comes from: the source label under a pin's title in the
// manager's list, and the host of a web address as shown there. Pure; any thread, like L10n.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "PinCore/PinSpec.hpp"
#include "PinUI/L10n.hpp"

namespace zelvora {

// A capture pin: the desktop-widget text for a desktop widget, else the source's application
// name. A web pin: the display host of its address, else its browser's name, else "".
std::string sourceLabel(const PinSpec& spec, const L10n& l10n);

// The host of an address, without a leading "www." (lower case only: "WWW." is kept). Nothing
// when the text does not parse as a URI reference or has no host or an empty one: a bare word
// ("example") and a file path ("/tmp/page.html", "file:///tmp/page.html") give nothing.
std::optional<std::string> displayHost(std::string_view text);

// `host` without a leading "www." label (lower case only).
std::string withoutWwwLabel(std::string host);

}  // namespace zelvora
