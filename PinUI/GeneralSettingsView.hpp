// GeneralSettingsView: the General settings page: launch at login (with its approval banner),
// the interface language, the defaults for new pins, and how decks and web cards behave. It reads
// the model's settings and reports every choice through the model's actions; it keeps no state.
// Main actor only.
#pragma once

#include <string>

#include "PinUI/L10n.hpp"
#include "PinUI/ManagerModel.hpp"
#include "Platform/UI/Model/DeclarativeHost.hpp"
#include "Platform/UI/Model/TextMeasurer.hpp"
#include "Platform/UI/Model/ViewNode.hpp"

namespace zelvora {

class GeneralSettingsView {
 public:
  // The two controls of the web-card auto-sleep row.
  static constexpr const char* autoSleepDelayId = "settings.autoSleep.delay";
  static constexpr const char* autoSleepSwitchId = "settings.autoSleep.enabled";
  // The startup section with the approval banner under it.
  static constexpr const char* startupGroupId = "settings.startup.group";

  GeneralSettingsView(const ManagerModel& model, const L10n& l10n, const ui::TextMeasurer& measurer)
      : model_(model), l10n_(l10n), measurer_(measurer) {}

  ui::ViewNode body(const ui::DeclarativeEnvironment& environment) const;

  // The title of a deck-reaction choice: popping the deck, or pulsing its handle.
  static std::string deckChangeReactionTitle(bool popsOnChange, const L10n& l10n);

 private:
  ui::ViewNode startupGroup(LaunchAtLoginState state, const ManagerSettings& settings,
                            const ui::DeclarativeEnvironment& environment) const;
  ui::ViewNode autoSleepRow(const ManagerSettings& settings, const ui::DeclarativeEnvironment& environment) const;

  const ManagerModel& model_;
  const L10n& l10n_;
  const ui::TextMeasurer& measurer_;
};

}  // namespace zelvora
