#include "PinUI/GeneralSettingsView.hpp"

#include <vector>

#include "PinCore/WebCardAutoSleepPolicy.hpp"
#include "PinUI/DesignTokens.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinFormRowBuilder.hpp"
#include "PinUI/PinMenu.hpp"
#include "PinUI/PinPopUp.hpp"
#include "PinUI/PinSection.hpp"
#include "PinUI/PinStatusViews.hpp"
#include "PinUI/SettingsBinding.hpp"

namespace zelvora {

using namespace ui;
using B = PinFormRowBuilder;

namespace {

// A pop-up with every entry enabled and no tool tips, held at its ideal size.
template <class Value>
ViewNode choicePopUp(std::vector<PinPopUpEntry<Value>> entries, std::function<std::string(const Value&)> title, Value selection,
                     std::function<void(const Value&)> onSelect, const TextMeasurer& measurer) {
  PinPopUp<Value> popUp{std::move(entries), std::move(title), {}, {}, std::move(selection), std::move(onSelect)};
  return popUp.view(measurer).withFixedSize();
}

std::string languageTitle(AppLanguage language, const L10n& l10n) {
  switch (language.value()) {
    case AppLanguage::system: return l10n.string("settings.language.system");
    case AppLanguage::simplifiedChinese: return l10n.string("settings.language.simplifiedChinese");
    case AppLanguage::english: return l10n.string("settings.language.english");
  }
  return {};
}

bool switchShowsLaunchAtLogin(LaunchAtLoginState state) {
  return state == LaunchAtLoginState::enabled || state == LaunchAtLoginState::requiresApproval;
}

}  // namespace

std::string GeneralSettingsView::deckChangeReactionTitle(bool popsOnChange, const L10n& l10n) {
  return l10n.string(popsOnChange ? "settings.deck.popOnChange.pop" : "settings.deck.popOnChange.pulse");
}

ViewNode GeneralSettingsView::body(const DeclarativeEnvironment& environment) const {
  const ManagerSettings& settings = model_.settings();
  const ManagerModel* owner = &model_;
  const L10n* l10n = &l10n_;
  std::vector<ViewNode> content;
  if (settings.launchAtLogin) content.push_back(startupGroup(*settings.launchAtLogin, settings, environment));

  PinSection language(l10n_.string("settings.language.section"), std::nullopt, [&] {
    using Entry = PinPopUpEntry<AppLanguage>;
    auto popUp = choicePopUp<AppLanguage>(
        {Entry::item(AppLanguage::system), Entry::separator(), Entry::item(AppLanguage::simplifiedChinese), Entry::item(AppLanguage::english)},
        [l10n](const AppLanguage& value) { return languageTitle(value, *l10n); }, settings.appLanguage,
        [owner](const AppLanguage& value) { owner->actions().setAppLanguage(value); }, measurer_);
    return B::buildBlock(settingsRow(l10n_, "globe", "settings.language.title", std::nullopt, std::move(popUp)));
  });
  content.push_back(language.body(environment));

  PinSection pins(l10n_.string("settings.pins.section"), l10n_.string("settings.pins.footer"), [&] {
    using Entry = PinPopUpEntry<Opacity>;
    std::vector<Entry> opacities;
    for (Opacity each : {Opacity::full, Opacity::high, Opacity::medium, Opacity::low}) opacities.push_back(Entry::item(each));
    auto opacity = choicePopUp<Opacity>(
        std::move(opacities), [](const Opacity& value) { return label(value); }, settings.defaultOpacity,
        [owner](const Opacity& value) { owner->actions().setDefaultOpacity(value); }, measurer_);
    return B::buildBlock(
        settingsRow(l10n_, "camera", "settings.hideInScreenshots.title", "settings.hideInScreenshots.detail",
                             settingsSwitch(model_, &ManagerSettings::hidePinsInScreenshots, &ManagerActions::setHidePinsInScreenshots)
                                 .body(environment)),
        settingsRow(l10n_, "pin", "settings.defaultKeepOnTop.title", std::nullopt,
                             settingsSwitch(model_, &ManagerSettings::defaultKeepOnTop, &ManagerActions::setDefaultKeepOnTop)
                                 .body(environment)),
        settingsRow(l10n_, "circle.dashed", "settings.defaultOpacity.title", std::nullopt, std::move(opacity)));
  });
  content.push_back(pins.body(environment));

  PinSection deck(l10n_.string("settings.deck.section"), l10n_.string("settings.autoSleep.footer"), [&] {
    using Entry = PinPopUpEntry<bool>;
    auto reaction = choicePopUp<bool>(
        {Entry::item(true), Entry::item(false)}, [l10n](const bool& pops) { return deckChangeReactionTitle(pops, *l10n); },
        settings.deckPopsOnChange, [owner](const bool& pops) { owner->actions().setDeckPopsOnChange(pops); }, measurer_);
    return B::buildBlock(
        settingsRow(l10n_, "bell.badge", "settings.deck.popOnChange.title", "settings.deck.popOnChange.detail", std::move(reaction)),
        settingsRow(l10n_, "moon", "settings.autoSleep.title", "settings.autoSleep.detail", autoSleepRow(settings, environment)));
  });
  content.push_back(deck.body(environment));
  return PinSettingsPage{std::move(content)}.body(environment);
}

ViewNode GeneralSettingsView::startupGroup(LaunchAtLoginState state, const ManagerSettings& settings,
                                           const DeclarativeEnvironment& environment) const {
  const ManagerModel* owner = &model_;
  const bool available = state != LaunchAtLoginState::unavailable;
  PinSection startup(l10n_.string("settings.startup.section"), settings.launchAtLoginError, [&] {
    auto toggle = settingsSwitch(switchShowsLaunchAtLogin(state), [owner](bool value) { owner->actions().setLaunchAtLogin(value); })
                      .body(environment)
                      .withDisabled(!available);
    return B::buildBlock(settingsRow(l10n_, "power", "settings.launchAtLogin.title", "settings.launchAtLogin.detail",
                                     std::move(toggle), available));
  });
  std::vector<ViewNode> parts{startup.body(environment)};
  if (state == LaunchAtLoginState::requiresApproval) {
    auto open = pinButtonStyle(PinButtonConfiguration::titled(l10n_.string("settings.openSystemSettings"),
                                                              settingsCommand(model_, &ManagerActions::openLoginItemsSettings)),
                               PinButtonVariant::secondary, PinButtonSize::regular, environment);
    parts.push_back(PinBanner(PinBannerTone::info, l10n_.string("settings.launchAtLogin.approval.title"),
                              l10n_.string("settings.launchAtLogin.approval.detail"), std::move(open)));
  }
  return VStack(std::move(parts), PinSpacing::md).withAlignment(Alignment::leading()).withId(startupGroupId);
}

ViewNode GeneralSettingsView::autoSleepRow(const ManagerSettings& settings, const DeclarativeEnvironment& environment) const {
  const ManagerModel* owner = &model_;
  const L10n* l10n = &l10n_;
  const WebCardAutoSleepPolicy& policy = settings.webCardAutoSleep;
  std::vector<PinPopUpEntry<std::int64_t>> minutes;
  for (std::int64_t choice : WebCardAutoSleepPolicy::minuteChoices) minutes.push_back(PinPopUpEntry<std::int64_t>::item(choice));
  auto delay = choicePopUp<std::int64_t>(
                   std::move(minutes),
                   [l10n](const std::int64_t& value) { return l10n->format("settings.autoSleep.afterMinutes", {value}); },
                   policy.delayMinutes, [owner](const std::int64_t& value) { owner->actions().setWebCardAutoSleepMinutes(value); },
                   measurer_)
                   .withDisabled(!policy.isEnabled)
                   .withId(autoSleepDelayId);
  auto toggle = settingsSwitch(policy.isEnabled, [owner](bool value) { owner->actions().setWebCardAutoSleepEnabled(value); });
  return HStack({std::move(delay), toggle.body(environment).withId(autoSleepSwitchId)}, PinSpacing::xs);
}

}  // namespace zelvora
