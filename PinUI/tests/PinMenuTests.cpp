#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PinUI/PinMenu.hpp"
#include "PinUI/tests/L10nTestSupport.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"

namespace zelvora {
using testing::capturePin;
using testing::webPin;

namespace {

// What one item shows.
struct Shown {
  std::string title;
  std::optional<bool> isOn;
  bool isEnabled = true;
  std::optional<std::string> toolTip;

  friend bool operator==(const Shown&, const Shown&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << "{" << shown.title << ", on " << (shown.isOn ? (*shown.isOn ? "yes" : "no") : "-") << ", "
               << (shown.isEnabled ? "enabled" : "disabled") << ", tip " << shown.toolTip.value_or("-") << "}";
  }
};

Shown shown(const PinMenuEntry& entry) {
  const auto* item = entry.as<PinMenuEntry::Item>();
  if (item == nullptr) return {"<not an item>", std::nullopt, false, std::nullopt};
  return {item->title, item->isOn, item->isEnabled, item->toolTip};
}

std::vector<Shown> shownItems(const PinMenuEntry& entry) {
  std::vector<Shown> items;
  if (const auto* submenu = entry.as<PinMenuEntry::Submenu>()) {
    for (const auto& nested : submenu->entries) items.push_back(shown(nested));
  }
  return items;
}

std::vector<PinAction> actions(const PinMenuEntry& entry) {
  std::vector<PinAction> result;
  for (const auto& nested : entry.as<PinMenuEntry::Submenu>()->entries) result.push_back(nested.itemInfo()->action);
  return result;
}

std::string submenuTitle(const PinMenuEntry& entry) {
  const auto* submenu = entry.as<PinMenuEntry::Submenu>();
  return submenu ? submenu->title : "<not a submenu>";
}

PinOperations operations(PinOperationAvailability live, PinOperationAvailability autoHide = PinOperationAvailability::allowed()) {
  const auto allowed = PinOperationAvailability::allowed();
  return PinOperations(allowed, live, autoHide, allowed);
}

const auto kNoScreenRecording =
    PinOperationAvailability::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording));

PinSpec withWeb(PinSpec spec, const std::function<void(WebPinSpec&)>& edit) {
  spec.updateWeb(edit);
  return spec;
}

PinSpec frozenSpec(PinSpec spec) {
  spec.frozen = FrozenSnapshot{Size{640, 480}, Date{}};
  return spec;
}

// A target that fills its page's viewport.
void makeLarge(WebPinSpec& web) {
  web.target.viewportSize = Size{1200, 800};
  web.target.initialRectInViewport = Rect{0, 0, 1200, 800};
}

class PinMenuTest : public ::testing::Test {
 protected:
  std::string text(std::string_view key) const { return l10n.string(key); }
  std::string format(std::string_view key, std::initializer_list<FormatArgument> arguments) const {
    return l10n.format(key, arguments);
  }

  testing::RecordedLog log;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("en"), log.sink()};
  PinMenu menu{l10n};
};

}  // namespace

TEST_F(PinMenuTest, KeepOnTopAndClickThroughFollowTheDisplay) {
  PinSpec spec = capturePin();
  for (const bool on : {false, true}) {
    spec.display.keepOnTop = on;
    spec.display.clickThrough = !on;
    EXPECT_EQ(shown(menu.keepOnTop(spec)), (Shown{text("menu.keepOnTop"), on, true, std::nullopt}));
    EXPECT_EQ(shown(menu.clickThrough(spec)),
              (Shown{text("menu.clickThrough"), !on, true, text("menu.clickThrough.help")}));
  }
  EXPECT_EQ(menu.keepOnTop(spec).itemInfo()->action.kind(), PinAction::Kind::toggleKeepOnTop);
  EXPECT_EQ(menu.clickThrough(spec).itemInfo()->action.kind(), PinAction::Kind::toggleClickThrough);
}

TEST(PinMenuOpacity, LabelsArePercentagesInEveryLanguage) {
  for (const char* language : {"en", "zh-Hans"}) {
    testing::RecordedLog log;
    const L10n l10n(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring(language), log.sink());
    PinSpec spec = capturePin();
    spec.display.opacity = Opacity::medium;
    const auto entry = PinMenu(l10n).opacity(spec);
    EXPECT_EQ(submenuTitle(entry), l10n.string("menu.opacity"));
    EXPECT_EQ(shownItems(entry), (std::vector<Shown>{{"100%", false, true, std::nullopt},
                                                     {"85%", false, true, std::nullopt},
                                                     {"70%", true, true, std::nullopt},
                                                     {"50%", false, true, std::nullopt}}))
        << language;
    const auto sent = actions(entry);
    for (std::size_t index = 0; index < kAllOpacities.size(); ++index) {
      EXPECT_EQ(sent[index].as<PinAction::SetOpacity>()->opacity, kAllOpacities[index]);
    }
  }
}

TEST_F(PinMenuTest, RefreshShowsTheModeInUseAndWhyLiveIsUnavailable) {
  PinSpec spec = capturePin();
  CaptureSpec capture = *spec.capture();
  capture.refresh = RefreshMode::live;

  const auto blocked = menu.refresh(capture, operations(kNoScreenRecording));
  EXPECT_EQ(submenuTitle(blocked), text("menu.refresh"));
  EXPECT_EQ(shownItems(blocked),
            (std::vector<Shown>{{text("menu.refresh.periodic"), true, true, std::nullopt},
                                {text("menu.refresh.live"), false, false, text("operation.needsScreenRecording")}}));

  const auto allowed = menu.refresh(capture, operations(PinOperationAvailability::allowed()));
  EXPECT_EQ(shownItems(allowed),
            (std::vector<Shown>{{text("menu.refresh.periodic"), false, true, std::nullopt},
                                {text("menu.refresh.live"), true, true, text("menu.refresh.live.help")}}));
  const auto sent = actions(allowed);
  EXPECT_EQ(sent[0].as<PinAction::SetRefresh>()->mode, RefreshMode::periodic);
  EXPECT_EQ(sent[1].as<PinAction::SetRefresh>()->mode, RefreshMode::live);
}

TEST_F(PinMenuTest, ChangeAlertMarksTheAlertInUseOnlyWhenItIsAChoice) {
  CaptureSpec capture = *capturePin().capture();
  const struct {
    ChangeAlert alert;
    std::vector<bool> on;
  } cases[] = {
      {ChangeAlert::off(), {true, false, false, false, false, false}},
      {ChangeAlert::onChange(), {false, true, false, false, false, false}},
      {ChangeAlert::onSettle(10), {false, false, false, true, false, false}},
      {ChangeAlert::onSettle(7), {false, false, false, false, false, false}},
  };
  for (const auto& row : cases) {
    capture.alert = row.alert;
    const auto entry = menu.changeAlert(capture);
    std::vector<bool> on;
    for (const auto& item : shownItems(entry)) on.push_back(item.isOn.value_or(false));
    EXPECT_EQ(on, row.on) << row.alert.settleSeconds().value_or(-1);
  }
  const auto entry = menu.changeAlert(capture);
  EXPECT_EQ(submenuTitle(entry), text("menu.changeAlert"));
  const auto items = shownItems(entry);
  EXPECT_EQ(items[0].title, text("menu.changeAlert.off"));
  EXPECT_EQ(items[1].title, text("menu.changeAlert.onChange"));
  EXPECT_EQ(items[2].title, format("menu.changeAlert.onSettle", {std::int64_t{5}}));
  EXPECT_EQ(items[5].title, format("menu.changeAlert.onSettle", {std::int64_t{60}}));
  EXPECT_EQ(actions(entry)[3].as<PinAction::SetChangeAlert>()->alert, ChangeAlert::onSettle(10));
}

TEST_F(PinMenuTest, FollowContentOnlyForRegionsWithTheAnchorTextAsHelp) {
  ElementFingerprint button;
  button.role = "AXButton";
  EXPECT_FALSE(menu.followContent(*capturePin("Notes", "n", "t", TargetSpec::element(button)).capture()));
  EXPECT_FALSE(menu.followContent(*capturePin("Notes", "n", "t", TargetSpec::window()).capture()));
  EXPECT_FALSE(menu.followContent(*capturePin("Notes", "n", "t", TargetSpec::anchoredRegion(button, Rect{0, 0, 9, 9})).capture()));

  CaptureSpec fixed = *capturePin("Notes", "n", "t", TargetSpec::fixedRegion(Rect{1, 2, 300, 200})).capture();
  fixed.followsContent = true;
  const auto fixedEntry = menu.followContent(fixed);
  ASSERT_TRUE(fixedEntry);
  EXPECT_EQ(submenuTitle(*fixedEntry), text("menu.follow"));
  EXPECT_EQ(shownItems(*fixedEntry),
            (std::vector<Shown>{{text("menu.follow.region"), false, true, text("menu.follow.region.help")},
                                {text("menu.follow.content"), true, true, text("menu.follow.content.help")}}));
  const auto sent = actions(*fixedEntry);
  EXPECT_FALSE(sent[0].as<PinAction::SetFollowContent>()->enabled);
  EXPECT_TRUE(sent[1].as<PinAction::SetFollowContent>()->enabled);

  const CaptureSpec anchored =
      *capturePin("Notes", "n", "t", TargetSpec::textAnchored(TextAnchor{"Total", Rect{}}, Rect{0, 0, 90, 12})).capture();
  const auto anchoredItems = shownItems(*menu.followContent(anchored));
  EXPECT_EQ(anchoredItems[0].isOn, true);
  EXPECT_EQ(anchoredItems[1].toolTip, format("menu.follow.anchor", {"Total"}));
}

TEST_F(PinMenuTest, AutoHideSourceIsOffAndDisabledWithItsReasonWhenNotAllowed) {
  PinSpec spec = capturePin();
  spec.updateCapture([](CaptureSpec& capture) { capture.autoHideSource = true; });
  const auto allowed = menu.autoHideSource(spec, operations(PinOperationAvailability::allowed()));
  ASSERT_TRUE(allowed);
  EXPECT_EQ(shown(*allowed), (Shown{text("menu.autoHideSource"), true, true, std::nullopt}));
  EXPECT_EQ(allowed->itemInfo()->action.kind(), PinAction::Kind::toggleAutoHideSource);

  const auto widget = menu.autoHideSource(spec, operations(PinOperationAvailability::allowed(),
                                                           PinOperationAvailability::widgetOnDesktop()));
  EXPECT_EQ(shown(*widget), (Shown{text("menu.autoHideSource"), false, false, text("operation.widgetOnDesktop")}));
  EXPECT_FALSE(menu.autoHideSource(webPin("https://example.com"), PinOperations::web()));
}

TEST_F(PinMenuTest, CommandsArePresentByKindAndFrozenStateWithTheirHelp) {
  const PinSpec capture = capturePin();
  const PinSpec web = webPin("https://example.com", "Chrome");
  const struct {
    const char* name;
    PinSpec spec;
    std::optional<Shown> repick, reload, freeze, unfreeze, copy;
  } cases[] = {
      {"capture", capture, Shown{text("menu.repick"), std::nullopt, true, std::nullopt}, std::nullopt,
       Shown{text("menu.freeze"), std::nullopt, true, text("menu.freeze.captureHelp")}, std::nullopt, std::nullopt},
      {"frozen capture", frozenSpec(capture), Shown{text("menu.repick"), std::nullopt, true, std::nullopt}, std::nullopt,
       std::nullopt, Shown{text("menu.unfreeze"), std::nullopt, true, text("menu.unfreeze.captureHelp")},
       Shown{text("menu.copyImage"), std::nullopt, true, std::nullopt}},
      {"web", web, std::nullopt, Shown{text("menu.reloadPage"), std::nullopt, true, std::nullopt},
       Shown{text("menu.freeze"), std::nullopt, true, text("menu.freeze.webHelp")}, std::nullopt, std::nullopt},
      {"frozen web", frozenSpec(web), std::nullopt, Shown{text("menu.reloadPage"), std::nullopt, true, std::nullopt},
       std::nullopt, Shown{text("menu.unfreeze"), std::nullopt, true, text("menu.unfreeze.webHelp")},
       Shown{text("menu.copyImage"), std::nullopt, true, std::nullopt}},
  };
  const auto shownIf = [](const std::optional<PinMenuEntry>& entry) {
    return entry ? std::optional<Shown>(shown(*entry)) : std::nullopt;
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(shownIf(menu.repick(row.spec)), row.repick);
    EXPECT_EQ(shownIf(menu.reloadWeb(row.spec)), row.reload);
    EXPECT_EQ(shownIf(menu.freeze(row.spec)), row.freeze);
    EXPECT_EQ(shownIf(menu.unfreeze(row.spec)), row.unfreeze);
    EXPECT_EQ(shownIf(menu.copyFrozenImage(row.spec)), row.copy);
  }
  EXPECT_EQ(menu.repick(capture)->itemInfo()->action.kind(), PinAction::Kind::repick);
  EXPECT_EQ(menu.reloadWeb(web)->itemInfo()->action.kind(), PinAction::Kind::reloadWeb);
  EXPECT_EQ(menu.freeze(web)->itemInfo()->action.kind(), PinAction::Kind::freeze);
  EXPECT_EQ(menu.unfreeze(frozenSpec(web))->itemInfo()->action.kind(), PinAction::Kind::unfreeze);
  EXPECT_EQ(menu.copyFrozenImage(frozenSpec(web))->itemInfo()->action.kind(), PinAction::Kind::copyFrozenImage);
}

TEST_F(PinMenuTest, WebEntriesAreAbsentForCapturePins) {
  const PinSpec capture = capturePin();
  EXPECT_FALSE(menu.isolateWebSession(capture));
  EXPECT_FALSE(menu.resyncWebSession(capture));
  EXPECT_FALSE(menu.fallbackToBrowserCapture(capture));
  EXPECT_FALSE(menu.webDisplayMode(capture));
  EXPECT_FALSE(menu.webDesktopScaledLayout(capture));
}

TEST_F(PinMenuTest, APinWithoutABrowserNameUsesTheGenericWordInEveryText) {
  const std::string generic = text("menu.browserGeneric");
  for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(name ? "empty name" : "no name");
    PinSpec spec = withWeb(webPin("https://example.com", name), [](WebPinSpec& web) { web.mirrorID = "m1"; });
    EXPECT_EQ(menu.openWebInBrowserTitle(*spec.webPin()), format("menu.openInBrowser", {generic}));
    EXPECT_EQ(shown(*menu.isolateWebSession(spec)),
              (Shown{text("menu.isolateSession"), false, true, format("menu.isolateSession.help", {generic})}));
    EXPECT_EQ(shown(*menu.resyncWebSession(spec)),
              (Shown{format("menu.resyncSession", {generic}), std::nullopt, true, std::nullopt}));
    EXPECT_EQ(shown(*menu.fallbackToBrowserCapture(spec)),
              (Shown{text("menu.fallbackToCapture"), std::nullopt, true, format("menu.fallbackToCapture.help", {generic})}));
    EXPECT_EQ(shownItems(*menu.webDisplayMode(spec))[0].toolTip, format("menu.webDisplay.mirror.help", {generic}));
    spec.updateWeb([](WebPinSpec& web) { web.mirrorID.reset(); });
    EXPECT_EQ(shownItems(*menu.webDisplayMode(spec))[0].toolTip, format("menu.webDisplay.mirror.noMirror", {generic}));
    spec.updateWeb([](WebPinSpec& web) {
      web.mirrorID = "m1";
      web.isolateSession = true;
    });
    EXPECT_EQ(shownItems(*menu.webDisplayMode(spec))[0].toolTip, format("menu.webDisplay.mirror.isolated", {generic}));
  }
  EXPECT_EQ(menu.isolateWebSessionRowTitle(), text("menu.isolateSession.row"));
}

TEST(PinMenuBrowserWord, ANamedBrowserIsSetApartInChineseText) {
  testing::RecordedLog log;
  const L10n zh(std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR), testing::preferring("zh-Hans"), log.sink());
  const PinSpec spec = webPin("https://example.com", "Chrome");
  EXPECT_EQ(PinMenu(zh).openWebInBrowserTitle(*spec.webPin()), zh.format("menu.openInBrowser", {zh.embedded("Chrome")}));
  EXPECT_NE(zh.embedded("Chrome"), "Chrome");
}

TEST_F(PinMenuTest, IsolatingAWebPinDisablesResyncWithItsReason) {
  const PinSpec isolated =
      withWeb(webPin("https://example.com", "Chrome"), [](WebPinSpec& web) { web.isolateSession = true; });
  const std::string chrome = l10n.embedded("Chrome");
  EXPECT_EQ(shown(*menu.isolateWebSession(isolated)),
            (Shown{text("menu.isolateSession"), true, true, format("menu.isolateSession.help", {chrome})}));
  EXPECT_EQ(shown(*menu.resyncWebSession(isolated)), (Shown{format("menu.resyncSession", {chrome}), std::nullopt, false,
                                                            text("menu.resyncSession.isolated.help")}));
  EXPECT_EQ(menu.isolateWebSession(isolated)->itemInfo()->action.kind(), PinAction::Kind::toggleIsolateWebSession);
  EXPECT_EQ(menu.resyncWebSession(isolated)->itemInfo()->action.kind(), PinAction::Kind::resyncWebSession);
  EXPECT_EQ(menu.fallbackToBrowserCapture(isolated)->itemInfo()->action.kind(), PinAction::Kind::fallbackToBrowserCapture);
}

TEST_F(PinMenuTest, WebDisplayOffersTheMirrorOnlyWhileThereIsOneAndTheDirectLoadAlways) {
  const std::string chrome = l10n.embedded("Chrome");
  const Shown directOn{text("menu.webDisplay.direct"), true, true, text("menu.webDisplay.direct.help")};
  const Shown directOff{text("menu.webDisplay.direct"), false, true, text("menu.webDisplay.direct.help")};
  const struct {
    const char* name;
    std::optional<std::string> mirrorID;
    bool isolated;
    bool preferDirect;
    std::vector<Shown> items;
  } cases[] = {
      {"mirror in use", "m1", false, false,
       {{text("menu.webDisplay.mirror"), true, true, format("menu.webDisplay.mirror.help", {chrome})}, directOff}},
      {"direct preferred", "m1", false, true,
       {{text("menu.webDisplay.mirror"), false, true, format("menu.webDisplay.mirror.help", {chrome})}, directOn}},
      {"no mirror", std::nullopt, false, false,
       {{text("menu.webDisplay.mirror"), false, false, format("menu.webDisplay.mirror.noMirror", {chrome})}, directOn}},
      {"isolated", "m1", true, false,
       {{text("menu.webDisplay.mirror"), false, false, format("menu.webDisplay.mirror.isolated", {chrome})}, directOn}},
  };
  for (const auto& row : cases) {
    const PinSpec spec = withWeb(webPin("https://example.com", "Chrome"), [&](WebPinSpec& web) {
      web.mirrorID = row.mirrorID;
      web.isolateSession = row.isolated;
      web.preferDirectLoad = row.preferDirect;
    });
    const auto entry = menu.webDisplayMode(spec);
    ASSERT_TRUE(entry);
    EXPECT_EQ(submenuTitle(*entry), text("menu.webDisplay"));
    EXPECT_EQ(shownItems(*entry), row.items) << row.name;
    const auto sent = actions(*entry);
    EXPECT_FALSE(sent[0].as<PinAction::SetWebPreferDirectLoad>()->enabled);
    EXPECT_TRUE(sent[1].as<PinAction::SetWebPreferDirectLoad>()->enabled);
  }
}

TEST_F(PinMenuTest, DesktopLayoutIsFixedOnWhileTheMirrorIsInUseAndOnlyForLargeContent) {
  const struct {
    const char* name;
    std::optional<std::string> mirrorID;
    bool isolated;
    bool preferDirect;
    bool desktopLayout;
    Shown expected;
  } cases[] = {
      {"mirror in use", "m1", false, false, false, {text("menu.desktopLayout"), true, false, text("menu.desktopLayout.mirror.help")}},
      {"direct, off", "m1", false, true, false, {text("menu.desktopLayout"), false, true, text("menu.desktopLayout.help")}},
      {"isolated, on", "m1", true, false, true, {text("menu.desktopLayout"), true, true, text("menu.desktopLayout.help")}},
      {"no mirror, on", std::nullopt, false, false, true, {text("menu.desktopLayout"), true, true, text("menu.desktopLayout.help")}},
  };
  for (const auto& row : cases) {
    const PinSpec spec = withWeb(webPin("https://example.com"), [&](WebPinSpec& web) {
      makeLarge(web);
      web.mirrorID = row.mirrorID;
      web.isolateSession = row.isolated;
      web.preferDirectLoad = row.preferDirect;
      web.useDesktopScaledLayout = row.desktopLayout;
    });
    const auto entry = menu.webDesktopScaledLayout(spec);
    ASSERT_TRUE(entry) << row.name;
    EXPECT_EQ(shown(*entry), row.expected) << row.name;
    EXPECT_EQ(entry->itemInfo()->action.kind(), PinAction::Kind::toggleWebDesktopScaledLayout);
  }
  const PinSpec small = withWeb(webPin("https://example.com"), [](WebPinSpec& web) {
    web.target.viewportSize = Size{1200, 800};
    web.target.initialRectInViewport = Rect{0, 0, 200, 100};
  });
  EXPECT_FALSE(menu.webDesktopScaledLayout(small));
}

}  // namespace zelvora
