#include "PinUI/PinMenu.hpp"

#include <cmath>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/OperationReason.hpp"

namespace zelvora {
namespace {

constexpr bool kAlways = true;

std::optional<std::string> text(std::string value) { return std::optional<std::string>(std::move(value)); }

}  // namespace

std::string label(Opacity opacity) {
  return std::to_string(static_cast<int>(std::lround(rawValue(opacity) * 100))) + "%";
}

std::string PinMenu::browserWord(const WebPinSpec& web) const {
  if (web.browserName && !web.browserName->empty()) return l10n_.embedded(*web.browserName);
  return L10n::Menu(l10n_).browserGeneric();
}

std::string PinMenu::openWebInBrowserTitle(const WebPinSpec& web) const {
  return L10n::Menu(l10n_).openInBrowser(browserWord(web));
}

std::string PinMenu::isolateWebSessionRowTitle() const { return L10n::Menu(l10n_).isolateSessionRow(); }

PinMenuEntry PinMenu::keepOnTop(const PinSpec& spec) const {
  return PinMenuEntry::item(L10n::Menu(l10n_).keepOnTop(), spec.display.keepOnTop, kAlways, std::nullopt,
                            PinAction::toggleKeepOnTop());
}

PinMenuEntry PinMenu::clickThrough(const PinSpec& spec) const {
  const L10n::Menu texts(l10n_);
  return PinMenuEntry::item(texts.clickThrough(), spec.display.clickThrough, kAlways, texts.clickThroughHelp(),
                            PinAction::toggleClickThrough());
}

PinMenuEntry PinMenu::opacity(const PinSpec& spec) const {
  std::vector<PinMenuEntry> items;
  for (const Opacity level : kAllOpacities) {
    items.push_back(PinMenuEntry::item(label(level), spec.display.opacity == level, kAlways, std::nullopt,
                                       PinAction::setOpacity(level)));
  }
  return PinMenuEntry::submenu(L10n::Menu(l10n_).opacity(), std::move(items));
}

PinMenuEntry PinMenu::refresh(const CaptureSpec& capture, const PinOperations& operations) const {
  const L10n::Menu texts(l10n_);
  const RefreshMode effective = operations.effectiveRefresh(capture.refresh);
  std::vector<PinMenuEntry> items;
  for (const RefreshMode mode : kAllRefreshModes) {
    const PinOperationAvailability availability = operations.refresh(mode);
    const bool live = mode == RefreshMode::live;
    std::optional<std::string> toolTip = reason(availability, l10n_);
    if (!toolTip && live) toolTip = texts.refreshLiveHelp();
    items.push_back(PinMenuEntry::item(live ? texts.refreshLive() : texts.refreshPeriodic(), mode == effective,
                                       availability.isAllowed(), std::move(toolTip), PinAction::setRefresh(mode)));
  }
  return PinMenuEntry::submenu(texts.refresh(), std::move(items));
}

PinMenuEntry PinMenu::changeAlert(const CaptureSpec& capture) const {
  const L10n::Menu texts(l10n_);
  std::vector<PinMenuEntry> items;
  const auto addChoice = [&](std::string title, ChangeAlert alert) {
    items.push_back(
        PinMenuEntry::item(std::move(title), capture.alert == alert, kAlways, std::nullopt, PinAction::setChangeAlert(alert)));
  };
  addChoice(texts.changeAlertOff(), ChangeAlert::off());
  addChoice(texts.changeAlertOnChange(), ChangeAlert::onChange());
  for (const std::int64_t seconds : ChangeAlert::settleChoices) {
    addChoice(texts.changeAlertOnSettle(seconds), ChangeAlert::onSettle(seconds));
  }
  return PinMenuEntry::submenu(texts.changeAlert(), std::move(items));
}

std::optional<PinMenuEntry> PinMenu::followContent(const CaptureSpec& capture) const {
  if (!capture.canFollowContent()) return std::nullopt;
  const L10n::Menu texts(l10n_);
  const auto* textAnchored = capture.target.as<TargetSpec::TextAnchored>();
  std::string contentHelp = textAnchored ? texts.followAnchor(textAnchored->anchor.text) : texts.followContentHelp();
  std::vector<PinMenuEntry> items;
  items.push_back(PinMenuEntry::item(texts.followRegion(), !capture.followsContent, kAlways, texts.followRegionHelp(),
                                     PinAction::setFollowContent(false)));
  items.push_back(PinMenuEntry::item(texts.followContent(), capture.followsContent, kAlways, std::move(contentHelp),
                                     PinAction::setFollowContent(true)));
  return PinMenuEntry::submenu(texts.follow(), std::move(items));
}

std::optional<PinMenuEntry> PinMenu::autoHideSource(const PinSpec& spec, const PinOperations& operations) const {
  const CaptureSpec* capture = spec.capture();
  if (capture == nullptr) return std::nullopt;
  const bool allowed = operations.autoHideSource.isAllowed();
  return PinMenuEntry::item(L10n::Menu(l10n_).autoHideSource(), allowed && capture->autoHideSource, allowed,
                            reason(operations.autoHideSource, l10n_), PinAction::toggleAutoHideSource());
}

std::optional<PinMenuEntry> PinMenu::repick(const PinSpec& spec) const {
  if (spec.isWebInteractive()) return std::nullopt;
  return PinMenuEntry::item(L10n::Menu(l10n_).repick(), std::nullopt, kAlways, std::nullopt, PinAction::repick());
}

std::optional<PinMenuEntry> PinMenu::reloadWeb(const PinSpec& spec) const {
  if (!spec.isWebInteractive()) return std::nullopt;
  return PinMenuEntry::item(L10n::Menu(l10n_).reloadPage(), std::nullopt, kAlways, std::nullopt,
                            PinAction::reloadWeb());
}

std::optional<PinMenuEntry> PinMenu::freeze(const PinSpec& spec) const {
  if (spec.isFrozen()) return std::nullopt;
  const L10n::Menu texts(l10n_);
  return PinMenuEntry::item(texts.freeze(), std::nullopt, kAlways,
                            spec.isWebInteractive() ? texts.freezeWebHelp() : texts.freezeCaptureHelp(),
                            PinAction::freeze());
}

std::optional<PinMenuEntry> PinMenu::unfreeze(const PinSpec& spec) const {
  if (!spec.isFrozen()) return std::nullopt;
  const L10n::Menu texts(l10n_);
  return PinMenuEntry::item(texts.unfreeze(), std::nullopt, kAlways,
                            spec.isWebInteractive() ? texts.unfreezeWebHelp() : texts.unfreezeCaptureHelp(),
                            PinAction::unfreeze());
}

std::optional<PinMenuEntry> PinMenu::copyFrozenImage(const PinSpec& spec) const {
  if (!spec.isFrozen()) return std::nullopt;
  return PinMenuEntry::item(L10n::Menu(l10n_).copyImage(), std::nullopt, kAlways, std::nullopt,
                            PinAction::copyFrozenImage());
}

std::optional<PinMenuEntry> PinMenu::isolateWebSession(const PinSpec& spec) const {
  const WebPinSpec* web = spec.webPin();
  if (web == nullptr) return std::nullopt;
  const L10n::Menu texts(l10n_);
  return PinMenuEntry::item(texts.isolateSession(), web->isolateSession, kAlways,
                            texts.isolateSessionHelp(browserWord(*web)), PinAction::toggleIsolateWebSession());
}

std::optional<PinMenuEntry> PinMenu::resyncWebSession(const PinSpec& spec) const {
  const WebPinSpec* web = spec.webPin();
  if (web == nullptr) return std::nullopt;
  const L10n::Menu texts(l10n_);
  return PinMenuEntry::item(texts.resyncSession(browserWord(*web)), std::nullopt, !web->isolateSession,
                            web->isolateSession ? text(texts.resyncSessionIsolatedHelp()) : std::nullopt,
                            PinAction::resyncWebSession());
}

std::optional<PinMenuEntry> PinMenu::fallbackToBrowserCapture(const PinSpec& spec) const {
  const WebPinSpec* web = spec.webPin();
  if (web == nullptr) return std::nullopt;
  const L10n::Menu texts(l10n_);
  return PinMenuEntry::item(texts.fallbackToCapture(), std::nullopt, kAlways,
                            texts.fallbackToCaptureHelp(browserWord(*web)), PinAction::fallbackToBrowserCapture());
}

std::optional<PinMenuEntry> PinMenu::webDisplayMode(const PinSpec& spec) const {
  const WebPinSpec* web = spec.webPin();
  if (web == nullptr) return std::nullopt;
  const L10n::Menu texts(l10n_);
  const std::string browser = browserWord(*web);
  const bool mirrorAvailable = web->mirrorID.has_value() && !web->isolateSession;
  std::string mirrorHelp = mirrorAvailable          ? texts.webDisplayMirrorHelp(browser)
                           : !web->mirrorID         ? texts.webDisplayMirrorNoMirror(browser)
                                                    : texts.webDisplayMirrorIsolated(browser);
  const bool direct = !mirrorAvailable || web->preferDirectLoad;
  std::vector<PinMenuEntry> items;
  items.push_back(PinMenuEntry::item(texts.webDisplayMirror(), !direct, mirrorAvailable, std::move(mirrorHelp),
                                     PinAction::setWebPreferDirectLoad(false)));
  items.push_back(PinMenuEntry::item(texts.webDisplayDirect(), direct, kAlways, texts.webDisplayDirectHelp(),
                                     PinAction::setWebPreferDirectLoad(true)));
  return PinMenuEntry::submenu(texts.webDisplay(), std::move(items));
}

std::optional<PinMenuEntry> PinMenu::webDesktopScaledLayout(const PinSpec& spec) const {
  const WebPinSpec* web = spec.webPin();
  if (web == nullptr || !web->target.isLargeContent()) return std::nullopt;
  const L10n::Menu texts(l10n_);
  if (web->followsSourceMirror()) {
    return PinMenuEntry::item(texts.desktopLayout(), true, false, texts.desktopLayoutMirrorHelp(),
                              PinAction::toggleWebDesktopScaledLayout());
  }
  return PinMenuEntry::item(texts.desktopLayout(), web->useDesktopScaledLayout, kAlways, texts.desktopLayoutHelp(),
                            PinAction::toggleWebDesktopScaledLayout());
}

}  // namespace zelvora
