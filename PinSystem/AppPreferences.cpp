#include "PinSystem/AppPreferences.hpp"

#include <cmath>

namespace zelvora {

namespace {

constexpr std::string_view kHidePinsInScreenshots = "HidePinsInScreenshots";
constexpr std::string_view kDefaultKeepOnTop = "DefaultKeepOnTop";
constexpr std::string_view kDefaultOpacity = "DefaultOpacity";
constexpr std::string_view kTakeOverSystemHiding = "TakeOverSystemHiding";
constexpr std::string_view kKeepCoveredSourcesDrawing = "KeepCoveredSourcesDrawing";
constexpr std::string_view kVirtualDisplayRetina = "VirtualDisplayRetina";
constexpr std::string_view kWebCardAutoSleepEnabled = "WebCardAutoSleepEnabled";
constexpr std::string_view kWebCardAutoSleepMinutes = "WebCardAutoSleepMinutes";
constexpr std::string_view kTipShownCount = "ChromeExtensionPinTipShownCount";
constexpr std::string_view kTipDismissedForever = "ChromeExtensionPinTipDismissedForever";

bool isMinuteChoice(std::int64_t minutes) {
  for (const std::int64_t choice : WebCardAutoSleepPolicy::minuteChoices) {
    if (choice == minutes) return true;
  }
  return false;
}

// The stored object as a number: an integer or a floating-point number, nothing for other kinds.
std::optional<double> storedNumber(const std::optional<foundation::DefaultsValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* number = std::get_if<double>(&*value)) return *number;
  if (const auto* number = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*number);
  return std::nullopt;
}

// The stored object as an integer: a number without a fractional part.
std::optional<std::int64_t> storedInteger(const std::optional<foundation::DefaultsValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* number = std::get_if<std::int64_t>(&*value)) return *number;
  if (const auto* number = std::get_if<double>(&*value)) {
    if (std::isfinite(*number) && std::trunc(*number) == *number && std::abs(*number) < 9.0e18) {
      return static_cast<std::int64_t>(*number);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> AppPreferences::storedTruthValue(std::string_view key) const {
  const auto value = defaults_.object(key);
  if (!value) return std::nullopt;
  if (const auto* flag = std::get_if<bool>(&*value)) return *flag;
  if (const auto number = storedNumber(value); number && (*number == 0 || *number == 1)) return *number == 1;
  return std::nullopt;
}

void AppPreferences::write(std::string_view key, foundation::DefaultsValue value) {
  // Preferences never fail: a value that could not reach the file still holds for this run.
  static_cast<void>(defaults_.set(key, std::move(value)));
}

bool AppPreferences::hidePinsInScreenshots() const { return defaults_.boolean(kHidePinsInScreenshots); }
void AppPreferences::setHidePinsInScreenshots(bool hide) { write(kHidePinsInScreenshots, hide); }

bool AppPreferences::defaultKeepOnTop() const { return storedTruthValue(kDefaultKeepOnTop).value_or(true); }
void AppPreferences::setDefaultKeepOnTop(bool keepOnTop) { write(kDefaultKeepOnTop, keepOnTop); }

Opacity AppPreferences::defaultOpacity() const {
  const auto number = storedNumber(defaults_.object(kDefaultOpacity));
  if (!number) return Opacity::full;
  return opacityFromRawValue(*number).value_or(Opacity::full);
}
void AppPreferences::setDefaultOpacity(Opacity opacity) { write(kDefaultOpacity, rawValue(opacity)); }

bool AppPreferences::takeOverSystemHiding() const { return storedTruthValue(kTakeOverSystemHiding).value_or(true); }
void AppPreferences::setTakeOverSystemHiding(bool takeOver) { write(kTakeOverSystemHiding, takeOver); }

bool AppPreferences::keepCoveredSourcesDrawing() const {
  return storedTruthValue(kKeepCoveredSourcesDrawing).value_or(true);
}
void AppPreferences::setKeepCoveredSourcesDrawing(bool keepDrawing) { write(kKeepCoveredSourcesDrawing, keepDrawing); }

bool AppPreferences::virtualDisplayRetina() const { return defaults_.boolean(kVirtualDisplayRetina); }
void AppPreferences::setVirtualDisplayRetina(bool retina) { write(kVirtualDisplayRetina, retina); }

bool AppPreferences::webCardAutoSleepEnabled() const {
  return storedTruthValue(kWebCardAutoSleepEnabled).value_or(WebCardAutoSleepPolicy::defaultPolicy().isEnabled);
}
void AppPreferences::setWebCardAutoSleepEnabled(bool enabled) { write(kWebCardAutoSleepEnabled, enabled); }

std::int64_t AppPreferences::webCardAutoSleepMinutes() const {
  const auto minutes = storedInteger(defaults_.object(kWebCardAutoSleepMinutes));
  if (!minutes || !isMinuteChoice(*minutes)) return WebCardAutoSleepPolicy::defaultPolicy().delayMinutes;
  return *minutes;
}
void AppPreferences::setWebCardAutoSleepMinutes(std::int64_t minutes) {
  write(kWebCardAutoSleepMinutes, isMinuteChoice(minutes) ? minutes : WebCardAutoSleepPolicy::defaultMinutes);
}

ChromeExtensionTipPolicy AppPreferences::chromeExtensionTipPolicy() const {
  // The policy raises a negative count to 0.
  return ChromeExtensionTipPolicy(defaults_.integer(kTipShownCount), defaults_.boolean(kTipDismissedForever));
}
void AppPreferences::setChromeExtensionTipPolicy(const ChromeExtensionTipPolicy& policy) {
  write(kTipShownCount, policy.shownCount());
  write(kTipDismissedForever, policy.dismissedForever());
}

std::uint32_t AppPreferences::virtualDisplayPixelScale() const {
  return storedTruthValue(kVirtualDisplayRetina) == true ? 2 : 1;
}

NewPinDefaults AppPreferences::newPinDefaults() const {
  return NewPinDefaults{.keepOnTop = defaultKeepOnTop(), .opacity = defaultOpacity()};
}

WebCardAutoSleepPolicy AppPreferences::webCardAutoSleepPolicy() const {
  return WebCardAutoSleepPolicy(webCardAutoSleepEnabled(), webCardAutoSleepMinutes());
}

}  // namespace zelvora
