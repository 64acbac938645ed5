// The picker adapter over the real picker model and coordinator, with fake window and element ports:
// the hand-off to the browser, replacing a pin, freeze mode and the end of picking.
#include "Zelvora/PickerAdapter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PinEngine/tests/CoordinatorTestSupport.hpp"
#include "PinUI/ElementRoleLabel.hpp"
#include "Zelvora/LocalizedPickerLabels.hpp"

namespace zelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const AppWindow kBrowser(7, 700, std::string("com.google.Chrome"), "Google Chrome", std::string("Docs"),
                         Rect(0, 0, 800, 600), true);
// In front of the browser, over its right part.
const AppWindow kEditor(3, 300, std::string("com.example.editor"), "Editor", std::string("Notes"),
                        Rect(500, 100, 400, 300), true);

class PickerAdapterTest : public testing::CoordinatorTest {
 protected:
  void SetUp() override {
    coordinator = makeCoordinator();
    windows->show(onScreen);
    model = PickerModel::make(env, windows, elements, localizedPickerLabels(l10n));
    adapter = PickerAdapter::make({env, l10n, windows, elements}, model, coordinator);
    adapter->placement = [](Size) { return Point{40, 800}; };
    adapter->shouldInterceptChrome = [](const AppWindow& window) { return window.bundleID == kBrowser.bundleID; };
    adapter->onChromeHandoff = [this](const AppWindow& window) { handedOff.push_back(window.id); };
    adapter->onCapturePinCreated = [this](const PinSpec& spec) { created.push_back(spec.id); };
    adapter->onPinCreatedForFreeze = [this](const PinSpec& spec) { createdForFreeze.push_back(spec.id); };
  }

  std::optional<PickHighlight> hover(Point at) { return *testing::runInTest(env, adapter->hover(at)); }
  bool drag(Rect rect) { return *testing::runInTest(env, adapter->confirmDrag(rect)); }
  std::vector<PinSpec> pins() const { return coordinator->allSpecs(); }
  std::string handoffText() const { return L10n::Picker(l10n).chromeHandoff("Google Chrome"); }

  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  std::vector<AppWindow> onScreen{kEditor, kBrowser};
  std::shared_ptr<PickerModel> model;
  std::shared_ptr<PickerAdapter> adapter;
  std::vector<std::uint32_t> handedOff;
  std::vector<PinID> created;
  std::vector<PinID> createdForFreeze;
};

TEST_F(PickerAdapterTest, AConnectedBrowserWindowIsOfferedAndAClickHandsItOffWithoutAPin) {
  const auto highlight = hover({100, 100});
  ASSERT_TRUE(highlight);
  EXPECT_EQ(*highlight, (PickHighlight{kBrowser.frame, handoffText(), 0, 1}));
  EXPECT_NE(highlight->label.find("Google Chrome"), std::string::npos);
  EXPECT_EQ(elements->onCandidates.callCount(), 0u);  // the model is not asked

  EXPECT_FALSE(adapter->confirmHover());
  EXPECT_THAT(handedOff, ElementsAre(kBrowser.id));
  EXPECT_FALSE(adapter->hoveredChromeWindow());
  EXPECT_THAT(pins(), IsEmpty());
}

// Whole-window picking, freeze mode and a pending replacement each keep the model in charge: its
// highlight shows and a click pins the browser window.
TEST_F(PickerAdapterTest, WholeWindowFreezeOrAReplacementNeverHandOff) {
  struct Case {
    const char* name;
    std::function<void(PickerAdapter&)> prepare;
  };
  const std::vector<Case> cases{
      {"whole window", [](PickerAdapter& a) { a.setPicksWholeWindow(true); }},
      {"freeze mode", [](PickerAdapter& a) { a.setFreezesOnPin(true); }},
      {"replacing a vanished pin", [](PickerAdapter& a) { a.setReplacing(PinID(Uuid::random())); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*adapter);
    const auto highlight = hover({100, 100});
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->frame, kBrowser.frame);
    EXPECT_NE(highlight->label, handoffText());
    EXPECT_TRUE(adapter->confirmHover());
    EXPECT_THAT(handedOff, IsEmpty());
    ASSERT_FALSE(pins().empty());
    EXPECT_EQ(pins().back().capture()->source.lastWindowID, kBrowser.id);
    testing::runInTest(env, adapter->endPicking());
  }
  EXPECT_EQ(pins().size(), cases.size());
}

// The topmost window is looked up off the main actor; freeze mode turned on meanwhile keeps the
// browser window from being offered when the answer comes.
TEST_F(PickerAdapterTest, AModeChangedWhileTheWindowIsLookedUpIsReadWhenTheAnswerComes) {
  windows->onWindowAt.hold();
  std::optional<PickHighlight> highlight;
  runtime::TaskBody hovering = [&]() -> runtime::Async<void> {
    highlight = co_await adapter->hover({100, 100});
  };
  runtime::spawn(env, env.mainActor(), "hover", std::move(hovering));
  env.runUntilIdle();
  ASSERT_EQ(windows->onWindowAt.pendingCount(), 1u);
  adapter->setFreezesOnPin(true);
  windows->onWindowAt.hold(false);
  windows->onWindowAt.complete(kBrowser);
  env.runUntilIdle();
  ASSERT_TRUE(highlight);
  EXPECT_NE(highlight->label, handoffText());
  EXPECT_FALSE(adapter->hoveredChromeWindow());
}

TEST_F(PickerAdapterTest, ABrowserWindowUnderAnotherWindowAtThePointerIsNotOffered) {
  const auto highlight = hover({600, 200});  // inside both; the editor is in front
  ASSERT_TRUE(highlight);
  EXPECT_EQ(highlight->frame, kEditor.frame);
  EXPECT_FALSE(adapter->hoveredChromeWindow());
  EXPECT_TRUE(adapter->confirmHover());
  EXPECT_THAT(handedOff, IsEmpty());
  ASSERT_EQ(pins().size(), 1u);
  EXPECT_EQ(pins()[0].capture()->source.lastWindowID, kEditor.id);
}

TEST_F(PickerAdapterTest, ADragEndingOnAConnectedBrowserWindowHandsOffInsteadOfPinningTheRegion) {
  EXPECT_FALSE(drag(Rect(50, 50, 200, 100)));
  EXPECT_THAT(handedOff, ElementsAre(kBrowser.id));
  EXPECT_THAT(pins(), IsEmpty());

  EXPECT_TRUE(drag(Rect(550, 150, 200, 100)));  // over the editor
  EXPECT_EQ(pins().size(), 1u);
}

TEST_F(PickerAdapterTest, ARepickOpensAtTheOldPinsOriginAfterClosingIt) {
  const PinSpec old = coordinator->pin(testing::regionPick(kEditor.id), Point{300, 500});
  adapter->setReplacing(old.id);
  const std::size_t changesBefore = specsChanges.size();
  ASSERT_TRUE(hover({600, 200}));
  EXPECT_TRUE(adapter->confirmHover());

  ASSERT_EQ(pins().size(), 1u);
  const PinSpec made = pins()[0];
  EXPECT_NE(made.id, old.id);
  EXPECT_EQ(made.display.origin(), (Point{300, 500}));
  // The old pin went before the new one came.
  ASSERT_GE(specsChanges.size(), changesBefore + 2);
  EXPECT_THAT(testing::idsOf(specsChanges[changesBefore]), IsEmpty());
  EXPECT_THAT(created, ElementsAre(made.id));
  EXPECT_FALSE(adapter->replacing());
}

TEST_F(PickerAdapterTest, ARepickOfAVanishedPinIsPlacedByTheRule) {
  adapter->setReplacing(PinID(Uuid::random()));
  ASSERT_TRUE(hover({600, 200}));
  EXPECT_TRUE(adapter->confirmHover());
  ASSERT_EQ(pins().size(), 1u);
  EXPECT_EQ(pins()[0].display.origin(), (Point{40, 800}));
  EXPECT_FALSE(adapter->replacing());
}

TEST_F(PickerAdapterTest, FreezeModeReportsTheNewPinOnlyThroughItsOwnCallback) {
  adapter->setFreezesOnPin(true);
  ASSERT_TRUE(hover({600, 200}));
  EXPECT_TRUE(adapter->confirmHover());
  ASSERT_EQ(pins().size(), 1u);
  EXPECT_THAT(createdForFreeze, ElementsAre(pins()[0].id));
  EXPECT_THAT(created, IsEmpty());
}

TEST_F(PickerAdapterTest, EndingWithoutAPickClearsTheReplacementAndFreezeMode) {
  adapter->setReplacing(PinID(Uuid::random()));
  adapter->setFreezesOnPin(true);
  adapter->setPicksWholeWindow(true);
  testing::runInTest(env, adapter->endPicking());
  EXPECT_FALSE(adapter->replacing());
  EXPECT_FALSE(adapter->freezesOnPin());
  EXPECT_FALSE(model->picksWholeWindow());
  // The next session offers the browser again.
  ASSERT_TRUE(hover({100, 100}));
  EXPECT_TRUE(adapter->hoveredChromeWindow());
}

TEST(LocalizedPickerLabelsTest, TheLabelsAreTheInterfaceTexts) {
  L10n l10n{std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr};
  const PickerLabels labels = localizedPickerLabels(l10n);
  EXPECT_EQ(labels.wholeWindow, "Whole Window");
  EXPECT_EQ(labels.wholeWindowDragHint, "Drag to pin a region");
  EXPECT_EQ(labels.dragRegion, "Region");
  EXPECT_EQ(labels.element("AXButton"), ElementRoleLabel::title("AXButton", l10n));
  EXPECT_EQ(labels.element("AXSlider"), "Slider");
}

}  // namespace
}  // namespace zelvora
