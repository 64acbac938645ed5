// ChromeExtensionRow: one row of the browser-extension status on the Browser settings page (the
// summary, or one browser profile), with its tone and the one action its button offers. Plain
// values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace zelvora {

class L10n;

// The class of a status, in the order of the pin status tones.
enum class ChromeExtensionStatusTone { live, neutral, stale, lost };

// What a row's button does; carried unchanged to the extension controller.
struct ChromeExtensionRowAction {
  struct Install {  // open the store page in that profile and start the install guide
    std::optional<std::string> profileDirectory;
    friend bool operator==(const Install&, const Install&) = default;
  };
  struct EnableInChrome {  // open the browser's extensions page for that extension
    std::optional<std::string> profileDirectory;
    std::string extensionID;
    friend bool operator==(const EnableInChrome&, const EnableInChrome&) = default;
  };
  struct Connect {  // bring the browser to the front
    friend bool operator==(const Connect&, const Connect&) = default;
  };
  struct Repair {  // write the native-messaging manifests again
    friend bool operator==(const Repair&, const Repair&) = default;
  };

  std::variant<Install, EnableInChrome, Connect, Repair> value;

  static ChromeExtensionRowAction install(std::optional<std::string> profileDirectory) {
    return {Install{std::move(profileDirectory)}};
  }
  static ChromeExtensionRowAction enableInChrome(std::optional<std::string> profileDirectory, std::string extensionID) {
    return {EnableInChrome{std::move(profileDirectory), std::move(extensionID)}};
  }
  static ChromeExtensionRowAction connect() { return {Connect{}}; }
  static ChromeExtensionRowAction repair() { return {Repair{}}; }

  // The localised title of the row's button. Main actor (it reads the localisation layer).
  std::string title(const L10n& l10n) const;

  friend bool operator==(const ChromeExtensionRowAction&, const ChromeExtensionRowAction&) = default;
};

struct ChromeExtensionRow {
  // A browser profile's picture: its initial on a circle of its colour (alpha, red, green, blue
  // from the top byte down), or of the default colour when the browser gives none.
  struct Avatar {
    std::string initial;
    std::optional<std::uint32_t> argbColor;
    friend bool operator==(const Avatar&, const Avatar&) = default;
  };

  std::string id;  // "chrome" for the summary, "chrome:<profile directory>" for a profile
  std::string title;
  std::optional<Avatar> avatar;
  ChromeExtensionStatusTone tone = ChromeExtensionStatusTone::neutral;
  std::string statusText;
  std::optional<ChromeExtensionRowAction> action;

  friend bool operator==(const ChromeExtensionRow&, const ChromeExtensionRow&) = default;
};

}  // namespace zelvora
