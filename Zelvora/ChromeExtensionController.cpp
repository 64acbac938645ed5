#include "Zelvora/ChromeExtensionController.hpp"

#include <chrono>

#include "PinBridge/BridgeConstants.hpp"
#include "PinUI/ChromeExtensionStatusResolver.hpp"

namespace zelvora {

namespace {

// Every channel of the browser names itself with this prefix.
constexpr std::string_view kChromeBundlePrefix = "com.google.Chrome";

}  // namespace

std::shared_ptr<ChromeExtensionController> ChromeExtensionController::make(Services services) {
  auto controller = std::make_shared<ChromeExtensionController>(Passkey{}, services);
  controller->connectTip();
  return controller;
}

ChromeExtensionController::ChromeExtensionController(Passkey, Services services)
    : env_(services.env),
      links_(services.links),
      model_(services.model),
      preferences_(services.preferences),
      l10n_(services.l10n),
      pinTip_(ExtensionPinTipController::make(services.ui, services.l10n)) {
  ChromeExtensionLinks* links = &links_;
  ExtensionGuideController::Environment environment{
      [links] { return links->frontmostWindowFrame(); },
      [links] { return links->isChromeRunning(); },
      std::move(services.startPickingHotkey),
  };
  guide_ = ExtensionGuideController::make(services.ui, services.l10n, std::move(environment));
}

void ChromeExtensionController::connectTip() {
  std::weak_ptr<ChromeExtensionController> weak = weak_from_this();
  pinTip_->onInstall = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->pinTip_->dismiss();
    self->links_.openStorePage(BridgeConstants::webStoreURL(), std::nullopt);
    self->guide_->start();
  };
  pinTip_->onDismissForever = [weak] {
    auto self = weak.lock();
    if (!self) return;
    const auto policy = self->preferences_.chromeExtensionTipPolicy();
    self->preferences_.setChromeExtensionTipPolicy(ChromeExtensionTipPolicy(policy.shownCount(), true));
  };
}

bool ChromeExtensionController::wasRejectedRecently() const {
  const auto rejected = links_.lastChromeRejectionDate();
  if (!rejected) return false;
  const double age = std::chrono::duration<double>(env_.wallNow() - *rejected).count();
  return age <= ChromeExtensionSnapshot::rejectionWindow;
}

void ChromeExtensionController::refresh() {
  ChromeExtensionSnapshot snapshot;
  snapshot.profiles = links_.readProfiles(BridgeConstants::knownExtensionIDs());
  snapshot.isChromeInstalled = links_.isChromeInstalled();
  snapshot.isChromeRunning = links_.isChromeRunning();
  snapshot.connectedExtensions = links_.chromeConnectedExtensions();
  snapshot.rejectedRecently = wasRejectedRecently();
  auto rows = ChromeExtensionStatusResolver::resolve(snapshot, BridgeConstants::minimumExtensionVersion, l10n_);
  if (rows != model_.settings().chromeExtensionRows) {
    model_.modifySettings([&rows](ManagerSettings& settings) { settings.chromeExtensionRows = std::move(rows); });
  }
  const bool connected = links_.isChromeExtensionConnected();
  if (connected != model_.settings().chromeExtensionConnected) {
    model_.modifySettings([connected](ManagerSettings& settings) { settings.chromeExtensionConnected = connected; });
  }
}

void ChromeExtensionController::perform(const ChromeExtensionRowAction& action) {
  using Action = ChromeExtensionRowAction;
  if (const auto* install = std::get_if<Action::Install>(&action.value)) {
    pinTip_->dismiss();
    links_.openStorePage(BridgeConstants::webStoreURL(), install->profileDirectory);
    guide_->start();
  } else if (const auto* enable = std::get_if<Action::EnableInChrome>(&action.value)) {
    const std::string extensionID =
        enable->extensionID.empty() ? std::string(BridgeConstants::preferredStoreExtensionID) : enable->extensionID;
    links_.openExtensionsPage(extensionID, enable->profileDirectory);
  } else if (std::holds_alternative<Action::Connect>(action.value)) {
    links_.activateChrome();
  } else if (std::holds_alternative<Action::Repair>(action.value)) {
    links_.repairNativeMessagingManifests();
  }
}

void ChromeExtensionController::showPinTipIfNeeded(const PinSpec& spec,
                                                   ExtensionPinTipController::PinFrameProvider frame) {
  const auto* capture = spec.content.capture();
  if (!capture) return;
  const auto& bundleID = capture->source.bundleID;
  if (!bundleID || !bundleID->starts_with(kChromeBundlePrefix)) return;
  if (links_.isChromeExtensionConnected()) return;
  auto policy = preferences_.chromeExtensionTipPolicy();
  // Counted before it shows, so a tip the program never got to show still counts.
  if (!policy.recordShownIfAllowed()) return;
  preferences_.setChromeExtensionTipPolicy(policy);
  pinTip_->show(std::move(frame));
}

}  // namespace zelvora
