#include <gtest/gtest.h>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"

using namespace zelvora;
using namespace zelvora::testing;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<ui::MenuItem> findItem(const ui::Menu& menu, const std::string& title) {
  for (const auto& item : menu.items()) {
    if (item->title == title) return item;
  }
  return nullptr;
}

}  // namespace

// --- Construction ---

TEST(PinWindowController, TheFirstContentFrameOfAWebPinIsItsTargetRoundedAndRaised) {
  struct Case {
    Rect crop;
    Size firstFrame;
  };
  for (const Case& c : {Case{{0, 0, 30.4, 20.6}, {48, 36}}, Case{{5, 5, 300.5, 100.5}, {301, 101}}}) {
    PinWindowFixture f;
    auto pin = f.open(at(webPinCropped(c.crop), {100, 800}));
    ASSERT_EQ(f.webViews.size(), 1u);
    EXPECT_EQ(f.webViews[0]->made.frame.size, c.firstFrame) << c.crop.size.width;
    EXPECT_EQ(pin->contentSize(), (Size{320, 200}));
    EXPECT_EQ(pin->frame(), (Rect{100, 600, 320, 200}));
  }
}

TEST(PinWindowController, ACapturePinOpensAtItsPlaceholderSizeWithItsTopLeftAtTheOrigin) {
  PinWindowFixture f;
  auto pin = f.open(at(capturePin(), {100, 800}));
  ASSERT_NE(pin->captureContent(), nullptr);
  EXPECT_EQ(pin->contentSize(), (Size{240, 120}));
  EXPECT_EQ(pin->frame(), (Rect{100, 680, 240, 120}));
  EXPECT_EQ(pin->pinnedFrame(), (Rect{100, 680, 240, 120}));
  EXPECT_TRUE(pin->isShownOnScreen());
  EXPECT_EQ(pin->panel()->contentView(), pin->content());
}

TEST(PinWindowController, AFrozenSpecOpensAtItsSnapshotSizeShowingTheStill) {
  PinWindowFixture f;
  auto image = stillImage(150, 90);
  auto pin = f.open(at(frozen(capturePin(), {150, 90}), {100, 800}), image);
  auto view = pin->captureContent();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isFrozen());
  ASSERT_TRUE(view->currentFrame());
  EXPECT_EQ(view->currentFrame()->contents.pixelSurface(), image);
  EXPECT_EQ(pin->frame(), (Rect{100, 710, 150, 90}));
  EXPECT_TRUE(pin->badge().isFrozen);
}

TEST(PinWindowController, ThePanelIsAKeyCapableNonActivatingPanelOnEveryWorkspaceWithAShadow) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  const auto& panel = *pin->panel();
  EXPECT_EQ(panel.style().keyPolicy, ui::KeyPolicy::panel);
  EXPECT_TRUE(panel.style().nonActivating);
  EXPECT_TRUE(panel.style().isBorderless());
  EXPECT_TRUE(panel.canBecomeKey());
  EXPECT_TRUE(panel.collectionBehavior() & ui::CollectionBehavior::canJoinAllSpaces);
  EXPECT_TRUE(panel.hasShadow());
}

TEST(PinWindowController, AWebTargetOfAbsurdHeightGivesTheFrameThePartsArithmetic) {
  PinWindowFixture f;
  f.runtime.makeWebContent = FakeWebPinContent::maker(f.webViews, {300, 1e7});
  auto pin = f.open(at(webPin("https://example.com"), {100, 800}));
  // Too little of it would show below y 800: it is moved up until its top meets the visible top.
  EXPECT_EQ(pin->frame(), (Rect{100, 875 - 1e7, 300, 1e7}));
}

// --- Applying specs ---

TEST(PinWindowController, FreezingACapturePinKeepsItsViewAndShowsTheStill) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  auto view = pin->captureContent();
  auto image = stillImage(80, 40);
  pin->showFrozenImage(image);
  pin->apply(frozen(pin->spec(), {80, 40}));
  EXPECT_EQ(pin->captureContent(), view);
  EXPECT_TRUE(view->isFrozen());
  ASSERT_TRUE(view->currentFrame());
  EXPECT_EQ(view->currentFrame()->contents.pixelSurface(), image);
  EXPECT_EQ(pin->frame().size, (Size{80, 40}));
}

TEST(PinWindowController, FreezingAWebPinSwapsInACaptureViewAndUnfreezingMakesAFreshWebView) {
  PinWindowFixture f;
  auto pin = f.open(webPin("https://example.com"), nullptr, WebSessionSnapshot{});
  ASSERT_EQ(f.webViews.size(), 1u);
  EXPECT_TRUE(f.webViews[0]->made.initialSession.has_value());
  const PinSpec live = pin->spec();

  auto image = stillImage(64, 48);
  pin->showFrozenImage(image);
  pin->apply(frozen(live, {64, 48}));
  EXPECT_EQ(f.webViews[0]->teardowns, 1);
  auto view = pin->captureContent();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->currentFrame());
  EXPECT_EQ(view->currentFrame()->contents.pixelSurface(), image);
  EXPECT_TRUE(pin->toolbar()->isWebInteractive());

  pin->apply(live);
  ASSERT_EQ(f.webViews.size(), 2u);
  EXPECT_FALSE(f.webViews[1]->made.initialSession.has_value());
  EXPECT_EQ(pin->webContent(), f.webViews[1]);
  EXPECT_EQ(pin->currentFrozenImage(), nullptr);
}

TEST(PinWindowController, AWebSpecChangeTakesThePreferredSizeOnlyForANewLayoutWhenNotExpanded) {
  struct Case {
    bool layoutChanged;
    bool expanded;
    Size expected;
  };
  for (const Case& c : {Case{false, false, {320, 200}}, Case{true, false, {500, 400}}, Case{true, true, {320, 200}}}) {
    PinWindowFixture f;
    auto pin = f.open(webPin("https://example.com"));
    auto& view = *f.webViews[0];
    view.preferred = {500, 400};
    view.expanded = c.expanded;
    PinSpec next = pin->spec();
    next.title = "renamed";
    if (c.layoutChanged) next.content.web()->useDesktopScaledLayout = true;
    pin->apply(next);
    ASSERT_FALSE(view.applied.empty());
    EXPECT_EQ(view.applied.back().first, *next.content.web());
    EXPECT_EQ(pin->contentSize(), c.expected) << c.layoutChanged << c.expanded;
    EXPECT_EQ(pin->webContent(), f.webViews[0]);
  }
}

TEST(PinWindowController, DisplaySettingsSetAlphaLevelAndClickThrough) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  PinSpec next = pin->spec();
  next.display.opacity = Opacity::high;
  next.display.keepOnTop = false;
  pin->apply(next);
  EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), 0.85);
  EXPECT_EQ(pin->panel()->level(), ui::WindowLevel::normal);

  next.display.keepOnTop = true;
  next.display.clickThrough = true;
  pin->apply(next);
  pin->apply(next);
  EXPECT_EQ(pin->panel()->level(), ui::WindowLevel::floating);
  EXPECT_TRUE(pin->clickThroughState().isEnabled);
  EXPECT_TRUE(pin->panel()->ignoresMouseEvents());
  EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 1u);

  pin->toolbar()->onAction(PinAction::close());
  next.display.opacity = Opacity::low;
  pin->apply(next);
  EXPECT_DOUBLE_EQ(pin->panel()->alphaValue(), 0.85) << "a pending close keeps its own alpha";
}

// --- Routing ---

TEST(PinWindowController, ActionsReachTheWebViewOrTheDelegateAsThePinsKindDecides) {
  struct Case {
    const char* name;
    bool web;
    PinAction action;
    std::vector<PinAction::Kind> sent;
    std::vector<std::string> viewCalls;
  };
  const std::vector<Case> cases = {
      {"relocate web", true, PinAction::relocate(), {}, {"relocate"}},
      {"relocate capture", false, PinAction::relocate(), {PinAction::Kind::relocate}, {}},
      {"expand web", true, PinAction::toggleExpandWeb(), {}, {"setExpanded:1", "endInteractiveZoom"}},
      {"expand capture", false, PinAction::toggleExpandWeb(), {}, {}},
      {"reload web", true, PinAction::reloadWeb(), {}, {"reload"}},
      {"reload capture", false, PinAction::reloadWeb(), {}, {}},
      {"close", false, PinAction::close(), {}, {}},
      {"freeze", false, PinAction::freeze(), {PinAction::Kind::freeze}, {}},
  };
  for (const Case& c : cases) {
    PinWindowFixture f;
    auto pin = f.open(c.web ? webPin("https://example.com") : capturePin());
    if (c.web) f.webViews[0]->calls.clear();
    pin->toolbar()->onAction(c.action);
    EXPECT_EQ(f.delegate->performed, c.sent) << c.name;
    if (c.web) {
      EXPECT_EQ(f.webViews[0]->calls, c.viewCalls) << c.name;
    }
  }
}

TEST(PinWindowController, ACloseHidesThePinAndIsSentOnlyWhenTheUndoTimeRunsOut) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  pin->toolbar()->onAction(PinAction::close());
  EXPECT_TRUE(pin->isPendingClose());
  f.test.advance(180ms);
  EXPECT_FALSE(pin->isShownOnScreen());
  f.test.advance(2720ms);
  EXPECT_TRUE(f.delegate->performed.empty());
  f.test.advance(100ms);
  EXPECT_EQ(f.delegate->performed, std::vector<PinAction::Kind>{PinAction::Kind::close});
}

// Bringing a window's source forward needs no capability: the pin's operations allow it for every
// window that is not a desktop widget, whatever the delegate's table says, an empty one included.
TEST(PinWindowController, ADoubleClickBringsTheSourceForwardOnlyWhereThatIsAllowed) {
  CapabilityTable everything;
  for (Capability capability : kAllCapabilities) everything.set(capability, CapabilityStatus::available());
  struct Case {
    const char* name;
    PinSpec spec;
    bool withDelegate;
    std::vector<PinAction::Kind> sent;
    CapabilityTable capabilities = {};
  };
  const std::vector<Case> cases = {
      {"window, empty capability table", capturePin(), true, {PinAction::Kind::bringSourceToFront}},
      {"window, every capability available", capturePin(), true, {PinAction::Kind::bringSourceToFront}, everything},
      {"desktop widget", desktopWidgetPin(), true, {}, everything},
      {"no delegate", capturePin(), false, {}},
  };
  for (const Case& c : cases) {
    PinWindowFixture f;
    f.delegate->capabilities = c.capabilities;
    auto pin = f.open(c.spec);
    auto recorded = f.delegate;
    if (!c.withDelegate) {
      f.delegate.reset();
      recorded = std::make_shared<RecordingPinDelegate>(f.test.ui().screens());
    }
    ASSERT_TRUE(pin->captureContent()->onDoubleClick) << c.name;
    pin->captureContent()->onDoubleClick();
    EXPECT_EQ(recorded->performed, c.sent) << c.name;
  }
}

TEST(PinWindowController, AFrozenPinTakesNoDoubleClick) {
  PinWindowFixture f;
  auto pin = f.open(frozen(capturePin(), {80, 40}), stillImage(80, 40));
  EXPECT_FALSE(pin->captureContent()->onDoubleClick);
}

TEST(PinWindowController, TheCardMenusFreezeItemSendsFreeze) {
  PinWindowFixture f;
  auto pin = f.open(capturePin());
  auto menu = pin->toolbar()->menuProvider();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(findItem(*menu, f.l10n.string("common.close")), nullptr) << "the toolbar has its own close button";
  auto freeze = findItem(*menu, f.l10n.string("menu.freeze"));
  ASSERT_NE(freeze, nullptr);
  freeze->action();
  EXPECT_EQ(f.delegate->performed, std::vector<PinAction::Kind>{PinAction::Kind::freeze});

  auto contextMenu = pin->content()->contextMenuProvider()();
  auto close = findItem(*contextMenu, f.l10n.string("common.close"));
  ASSERT_NE(close, nullptr);
  close->action();
  EXPECT_TRUE(pin->isPendingClose());
}

// --- Language and closing ---

TEST(PinWindowController, ALanguageChangeRefreshesTheContentOnceWithoutReopening) {
  PinWindowFixture f;
  auto pin = f.open(webPin("https://example.com"));
  f.language = "zh-Hans";
  f.l10n.reload();
  EXPECT_EQ(f.webViews.size(), 1u);
  EXPECT_EQ(f.webViews[0]->languageRefreshes, 1);
  EXPECT_EQ(f.webViews[0]->teardowns, 0);
}

// The toolbar takes the new language first: when the content refreshes, the toolbar already reads
// in the new language.
TEST(PinWindowController, ALanguageChangeRefreshesTheToolbarBeforeTheContent) {
  PinWindowFixture f;
  auto pin = f.open(webPin("https://example.com"));
  const auto& more = *pin->toolbar()->bar()->moreButton();
  const std::string english = more.accessibility().label;
  std::vector<std::string> toolbarAtContentRefresh;
  f.webViews[0]->onRefreshLanguage = [&] { toolbarAtContentRefresh.push_back(more.accessibility().label); };
  f.language = "zh-Hans";
  f.l10n.reload();
  const std::string chinese = L10n::Toolbar(f.l10n).more();
  ASSERT_NE(chinese, english);
  EXPECT_EQ(toolbarAtContentRefresh, std::vector<std::string>{chinese});
}

TEST(PinWindowController, CloseTearsDownOnceOrdersEverythingOutAndLeavesNothingToRun) {
  PinWindowFixture f;
  auto pin = f.open(webPin("https://example.com"));
  auto view = f.webViews[0];
  pin->toolbar()->onAction(PinAction::close());
  pin->close();
  pin->close();
  EXPECT_EQ(view->teardowns, 1);
  EXPECT_EQ(pin->content(), nullptr);
  EXPECT_FALSE(pin->panel()->isVisible());
  EXPECT_TRUE(pin->panel()->isClosed());
  EXPECT_FALSE(pin->badge().panel()->isVisible());
  EXPECT_FALSE(pin->toolbar()->isShown());

  f.language = "zh-Hans";
  f.l10n.reload();
  f.test.advance(5s);
  EXPECT_EQ(view->languageRefreshes, 0);
  EXPECT_TRUE(f.delegate->performed.empty());
}

TEST(PinUIRuntime, LoadsTwoPagesAtOnceAndWatchesTheNetworkOnlyOnceAsked) {
  PinWindowFixture f;
  EXPECT_EQ(f.runtime.loadQueue()->limit(), 2u);
  EXPECT_EQ(f.runtime.loadQueue()->timeout(), std::chrono::seconds(10));
  EXPECT_TRUE(f.runtime.loadQueue()->waiting().empty());
  EXPECT_EQ(f.runtime.clickThroughMonitor().entryCount(), 0u);
  EXPECT_FALSE(f.runtime.hasEnvironment());
  WebEnvironmentMonitor& environment = f.runtime.environment();
  EXPECT_EQ(&f.runtime.environment(), &environment);
}
