// The manager window of AppShellParts: shown on a page, hidden for the length of a pick.
#include "Zelvora/AppShellParts.hpp"

#include <algorithm>

#include "PinUI/UserDefaultsLanguagePreference.hpp"
#include "Zelvora/ManagerWiring.hpp"

namespace zelvora {

ManagerWindowParts& AppShellParts::managerWindow() {
  if (!managerWindow_) {
    managerWindow_ = std::make_unique<ManagerWindowParts>(ManagerWindowParts::Borrowed{
        b_.ui, manager_, b_.l10n, b_.defaults, pinWindowParts_->icons(), pinWindowParts_->times()});
    // Shown, the manager wants fresh thumbnails and the system's current state; hidden, neither.
    managerWindow_->controller().onVisibilityChange = [this](bool visible) {
      pinWindowParts_->thumbnails().setActive(visible);
      if (visible) refreshSystemState();
    };
  }
  return *managerWindow_;
}

void AppShellParts::connectManagerThumbnails() {
  pinWindowParts_->thumbnails().onChange = [this](const PinID& pin, const ImageRef& image) {
    const auto& rows = manager_.rows();
    if (std::ranges::none_of(rows, [&pin](const PinRow& row) { return row.id() == pin; })) return;
    manager_.modifyRows([&pin, &image](std::vector<PinRow>& all) {
      for (auto& row : all) {
        if (row.id() == pin) row.thumbnail = image;
      }
    });
  };
}

void AppShellParts::showManager(ManagerPage page) { managerWindow().show(page); }

// A manager never shown has nothing to hide or bring back.
void AppShellParts::hideManagerForPicking() {
  if (managerWindow_) managerWindow_->hideForPicking();
}

void AppShellParts::restoreManagerAfterPicking() {
  if (managerWindow_) managerWindow_->restoreAfterPicking();
}

}  // namespace zelvora

// --- The manager's actions the parts carry out ---

namespace zelvora {

namespace {

runtime::Async<void> restoreHiddenSources(std::shared_ptr<PinCoordinator> coordinator) {
  co_await coordinator->restoreAllHiddenSources();
}

}  // namespace

std::optional<std::string> AppShellParts::setHotkey(std::optional<Hotkey> hotkey, HotkeyAction action) {
  const GlobalHotkeyStore store{
      .decks = [this] { return coordinator_ ? coordinator_->allDecks() : std::vector<PinDeck>{}; },
      .set = [this](std::optional<Hotkey> wanted, HotkeyAction which) { return hotkeys_->set(wanted, which); },
  };
  auto refused = recordGlobalHotkey(hotkey, action, store, b_.l10n);
  if (refused) return refused;
  const auto stored = hotkeys_->hotkey(action);
  manager_.modifySettings([action, stored](ManagerSettings& settings) {
    (action == HotkeyAction::startPicking ? settings.startPickingHotkey : settings.toggleAllPinsHotkey) = stored;
  });
  return std::nullopt;
}

void AppShellParts::setManagerActions(ManagerActions actions) {
  actions.rename = [this](PinID pin, const std::string& title) {
    if (coordinator_) coordinator_->update(pin, [&title](PinSpec& spec) { spec.title = title; });
  };
  actions.setDefaultKeepOnTop = [this](bool keepOnTop) {
    b_.preferences.setDefaultKeepOnTop(keepOnTop);
    if (coordinator_) coordinator_->setNewPinDefaults(b_.preferences.newPinDefaults());
    manager_.modifySettings([keepOnTop](ManagerSettings& settings) { settings.defaultKeepOnTop = keepOnTop; });
  };
  actions.setDefaultOpacity = [this](Opacity opacity) {
    b_.preferences.setDefaultOpacity(opacity);
    if (coordinator_) coordinator_->setNewPinDefaults(b_.preferences.newPinDefaults());
    manager_.modifySettings([opacity](ManagerSettings& settings) { settings.defaultOpacity = opacity; });
  };
  actions.setAppLanguage = [this](AppLanguage language) {
    UserDefaultsLanguagePreference preference(b_.defaults);
    AppLanguage::select(language, preference, b_.l10n);
    manager_.modifySettings([language](ManagerSettings& settings) { settings.appLanguage = language; });
  };
  actions.setStartPickingHotkey = [this](std::optional<Hotkey> hotkey) {
    return setHotkey(hotkey, HotkeyAction::startPicking);
  };
  actions.setToggleAllPinsHotkey = [this](std::optional<Hotkey> hotkey) {
    return setHotkey(hotkey, HotkeyAction::toggleAllPins);
  };
  actions.setTakeOverSystemHiding = [this](bool takeOver) {
    b_.preferences.setTakeOverSystemHiding(takeOver);
    if (coordinator_) coordinator_->setTakeOverSystemHiding(takeOver);
    manager_.modifySettings([takeOver](ManagerSettings& settings) { settings.takeOverSystemHiding = takeOver; });
  };
  actions.setKeepCoveredSourcesDrawing = [this](bool keepDrawing) {
    b_.preferences.setKeepCoveredSourcesDrawing(keepDrawing);
    if (coordinator_) coordinator_->setKeepCoveredSourcesDrawing(keepDrawing);
    manager_.modifySettings(
        [keepDrawing](ManagerSettings& settings) { settings.keepCoveredSourcesDrawing = keepDrawing; });
  };
  // The stage reads the preference when the composition is made at launch.
  actions.setVirtualDisplayRetina = [this](bool retina) {
    b_.preferences.setVirtualDisplayRetina(retina);
    manager_.modifySettings([retina](ManagerSettings& settings) { settings.virtualDisplayRetina = retina; });
  };
  actions.restoreAllHiddenSources = [this] {
    if (!coordinator_) return;
    runtime::TaskBody body = [coordinator = coordinator_] { return restoreHiddenSources(coordinator); };
    runtime::spawn(b_.env, b_.env.mainActor(), "restoreAllHiddenSources", std::move(body));
  };
  actions.performChromeExtensionAction = [this](const ChromeExtensionRowAction& action) {
    chromeExtension().perform(action);
  };
  actions.refreshBrowserExtensionState = [this] {
    if (managerWindow_ && managerWindow_->isVisible()) chromeExtension().refresh();
  };
  actions.refreshSystemState = [this] { refreshSystemState(); };
  actions.openPermissionSettings = [this](Permission permission) { showPermissionGuide(permission); };
  addUpdaterActions(actions);
  addLogExportAction(actions);
  addLoginItemActions(actions);
  manager_.setActions(std::move(actions));
}

}  // namespace zelvora
