#include "PinUI/ChromeExtensionStatusResolver.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "PinCore/SemanticVersion.hpp"
#include "PinCore/UnicodeText.hpp"
#include "PinUI/L10nAccessors.hpp"

namespace zelvora {
namespace {

using Tone = ChromeExtensionStatusTone;
using Action = ChromeExtensionRowAction;
using Kind = ChromeProfileExtensionState::Kind;

constexpr std::string_view browserTitle = "Google Chrome";

// A version (or minimum) that does not parse counts as too old: an update prompt serves the user
// better than a connection that may not work. An extension that reports no version never is.
bool isOutdated(const ChromeConnectedExtension& extension, std::string_view minimumVersion) {
  if (!extension.extensionVersion) return false;
  return !SemanticVersion::isAtLeast(*extension.extensionVersion, minimumVersion);
}

ChromeExtensionRow summaryRow(Tone tone, std::string statusText, std::optional<Action> action = std::nullopt) {
  return ChromeExtensionRow{"chrome", std::string(browserTitle), std::nullopt, tone, std::move(statusText),
                            std::move(action)};
}

// What every enabled profile shows; they all share one status (see profileRows).
struct EnabledStatus {
  Tone tone;
  std::string text;
  std::optional<Action> action;
};

EnabledStatus enabledStatus(const ChromeExtensionSnapshot& snapshot, std::string_view minimumVersion,
                            const L10n::ExtensionStatus& texts) {
  std::size_t enabledCount = 0;
  for (const ChromeProfileConfig& profile : snapshot.profiles) enabledCount += profile.extensionState.isEnabled();
  std::set<std::string> linkedProfiles;
  bool linkedOutdated = false;
  for (const ChromeConnectedExtension& extension : snapshot.connectedExtensions) {
    if (!extension.profileID || extension.profileID->empty()) continue;
    linkedProfiles.insert(*extension.profileID);
    linkedOutdated = linkedOutdated || isOutdated(extension, minimumVersion);
  }
  // Counts, not directories: the profile id an extension reports is not the profile's directory.
  if (linkedProfiles.size() >= enabledCount) {
    if (linkedOutdated) return {Tone::stale, texts.outdated(), std::nullopt};
    return {Tone::live, texts.connected(), std::nullopt};
  }
  if (snapshot.rejectedRecently && snapshot.connectedExtensions.empty()) {
    return {Tone::lost, texts.rejected(), Action::repair()};
  }
  if (snapshot.isChromeRunning) return {Tone::neutral, texts.waiting(), Action::connect()};
  return {Tone::neutral, texts.chromeNotRunning(), std::nullopt};
}

std::vector<ChromeExtensionRow> profileRows(const ChromeExtensionSnapshot& snapshot, std::string_view minimumVersion,
                                            const L10n::ExtensionStatus& texts) {
  const EnabledStatus enabled = enabledStatus(snapshot, minimumVersion, texts);
  std::vector<ChromeExtensionRow> rows;
  rows.reserve(snapshot.profiles.size());
  for (const ChromeProfileConfig& profile : snapshot.profiles) {
    ChromeExtensionRow row{"chrome:" + profile.directory,
                           std::string(browserTitle) + " \u00B7 " + profile.displayName,
                           ChromeExtensionRow::Avatar{ChromeExtensionStatusResolver::avatarInitial(profile),
                                                      profile.avatarColorARGB},
                           Tone::neutral,
                           {},
                           std::nullopt};
    switch (profile.extensionState.kind()) {
      case Kind::disabled:
        row.statusText = texts.disabled();
        row.action = Action::enableInChrome(profile.directory, *profile.extensionState.extensionID());
        break;
      case Kind::notInstalled:
        row.statusText = texts.notInstalled();
        row.action = Action::install(profile.directory);
        break;
      case Kind::enabled:
        row.tone = enabled.tone;
        row.statusText = enabled.text;
        row.action = enabled.action;
        break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

ChromeExtensionRow singleProfileRow(const ChromeExtensionSnapshot& snapshot, const L10n::ExtensionStatus& texts) {
  if (snapshot.rejectedRecently) return summaryRow(Tone::lost, texts.rejected(), Action::repair());
  if (snapshot.profiles.empty()) return summaryRow(Tone::neutral, texts.notInstalled(), Action::install(std::nullopt));
  const ChromeProfileConfig& profile = snapshot.profiles.front();
  switch (profile.extensionState.kind()) {
    case Kind::disabled:
      return summaryRow(Tone::neutral, texts.disabled(),
                        Action::enableInChrome(profile.directory, *profile.extensionState.extensionID()));
    case Kind::notInstalled:
      return summaryRow(Tone::neutral, texts.notInstalled(), Action::install(profile.directory));
    case Kind::enabled:
      break;
  }
  if (snapshot.isChromeRunning) return summaryRow(Tone::neutral, texts.waiting(), Action::connect());
  return summaryRow(Tone::neutral, texts.chromeNotRunning());
}

}  // namespace

std::vector<ChromeExtensionRow> ChromeExtensionStatusResolver::resolve(const ChromeExtensionSnapshot& snapshot,
                                                                       std::string_view minimumVersion,
                                                                       const L10n& l10n) {
  const L10n::ExtensionStatus texts(l10n);
  if (!snapshot.isChromeInstalled) return {summaryRow(Tone::neutral, texts.chromeNotInstalled())};
  if (snapshot.profiles.size() >= 2) return profileRows(snapshot, minimumVersion, texts);
  if (!snapshot.connectedExtensions.empty()) {
    const bool anyOutdated =
        std::any_of(snapshot.connectedExtensions.begin(), snapshot.connectedExtensions.end(),
                    [&](const ChromeConnectedExtension& extension) { return isOutdated(extension, minimumVersion); });
    if (anyOutdated) return {summaryRow(Tone::stale, texts.outdated())};
    return {summaryRow(Tone::live, texts.connected())};
  }
  return {singleProfileRow(snapshot, texts)};
}

std::string ChromeExtensionStatusResolver::avatarInitial(const ChromeProfileConfig& profile) {
  std::string_view source = unicode::trimmingWhitespaceAndNewlines(profile.displayName);
  if (source.empty()) source = unicode::trimmingWhitespaceAndNewlines(profile.directory);
  std::optional<std::string> initial;
  unicode::forEachCharacter(source, [&](std::string_view character, char32_t) {
    if (!initial) initial = std::string(character);
  });
  if (!initial) return "C";
  if (unicode::isASCII(*initial)) {
    std::transform(initial->begin(), initial->end(), initial->begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  }
  return *initial;
}

std::string ChromeExtensionRowAction::title(const L10n& l10n) const {
  const L10n::ExtensionStatus texts(l10n);
  struct Title {
    const L10n::ExtensionStatus& texts;
    std::string operator()(const Install&) const { return texts.actionInstall(); }
    std::string operator()(const EnableInChrome&) const { return texts.actionEnableInChrome(); }
    std::string operator()(const Connect&) const { return texts.actionConnect(); }
    std::string operator()(const Repair&) const { return texts.actionRepair(); }
  };
  return std::visit(Title{texts}, value);
}

}  // namespace zelvora
