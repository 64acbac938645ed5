// The picker's model over fake window and element ports on the test's main actor.
#include <gtest/gtest.h>

#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PickerModel.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {
namespace {

const AppWindow kNotes(7, 100, std::string("com.example.notes"), "Notes", std::string("Shopping"),
                       Rect(200, 100, 800, 600), true);
const AppWindow kWidget(21, 300, std::string(AppWindow::desktopWidgetBundleID), "Widgets", std::nullopt,
                        Rect(1200, 100, 300, 300), true);

PickerLabels testLabels() {
  return PickerLabels([](const std::string& role) { return "element " + role; }, "Whole window", "Drag a region",
                      "Region");
}

// An element of Notes at `inWindow` (window points).
ElementCandidate element(std::uint64_t handle, std::string role, Rect inWindow) {
  ElementFingerprint fingerprint;
  fingerprint.role = std::move(role);
  fingerprint.frameInWindow = inWindow;
  return ElementCandidate{ElementHandle{handle}, fingerprint, inWindow.offsetBy(200, 100)};
}
ElementCandidate ofSize(std::uint64_t handle, double width, double height) {
  return element(handle, "AXGroup", Rect(10, 10, width, height));
}
ElementCandidate wholeWindow(std::uint64_t handle) { return element(handle, "AXWindow", Rect(0, 0, 800, 600)); }

class PickerModelTests : public ::testing::Test {
 protected:
  runtime::TestEnv env;
  std::shared_ptr<FakeWindowDirectory> windows = std::make_shared<FakeWindowDirectory>(env);
  std::shared_ptr<FakeElementTree> elements = std::make_shared<FakeElementTree>(env);
  std::shared_ptr<PickerModel> model = PickerModel::make(env, windows, elements, testLabels());

  PickerModelTests() { windows->show({kNotes, kWidget}); }
  ~PickerModelTests() override { env.runUntilIdle(); }

  std::optional<PickHighlight> hover(Point at) { return runInTest(env, model->hover(at)).value(); }
  std::optional<PickResult> drag(Rect rect) { return runInTest(env, model->confirmDrag(rect)).value(); }
  void reset() { ASSERT_TRUE(runInTest(env, model->reset())); }
  std::vector<ElementHandle> released() {
    env.runUntilIdle();
    return elements->releasedHandles();
  }
};

TEST_F(PickerModelTests, theDefaultLevelIsTheFirstCandidateLargeEnoughOrTheOneBeforeTheWindow) {
  struct Case {
    const char* name;
    std::vector<ElementCandidate> candidates;
    int level;
  };
  const std::vector<Case> cases{
      {"icon, line, box, window", {ofSize(1, 16, 16), ofSize(2, 120, 14), ofSize(3, 300, 40), wholeWindow(4)}, 2},
      {"two small ones, window", {ofSize(1, 16, 16), ofSize(2, 24, 24), wholeWindow(3)}, 1},
      {"two small ones", {ofSize(1, 16, 16), ofSize(2, 24, 24)}, 1},
      {"one", {ofSize(1, 16, 16)}, 0},
      {"none", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PickerModel::defaultLevel(c.candidates, kNotes), c.level) << c.name;
}

TEST_F(PickerModelTests, hoverHighlightsTheDefaultLevelAndStepsStayWithinTheCandidates) {
  elements->onCandidates.answer({ofSize(1, 16, 16), ofSize(2, 24, 24), wholeWindow(3)});
  const auto highlight = hover(Point{300, 200});
  ASSERT_TRUE(highlight);
  EXPECT_EQ(*highlight, (PickHighlight{Rect(210, 110, 24, 24), "Notes \u00B7 element AXGroup", 1, 3}));
  EXPECT_EQ(std::get<1>(elements->onCandidates.calls().at(0)), kNotes);

  EXPECT_EQ(model->step(5)->level, 2);
  EXPECT_EQ(model->step(5)->label, "Notes \u00B7 Whole window") << "the window-covering element";
  EXPECT_EQ(model->step(-9)->level, 0);
}

TEST_F(PickerModelTests, overAWidgetOrInWholeWindowModeTheWindowIsHighlightedWithoutAskingForElements) {
  struct Case {
    const char* name;
    Point at;
    bool wholeWindowMode;
    PickHighlight highlight;
  };
  const std::vector<Case> cases{
      {"widget", Point{1300, 200}, false, PickHighlight{kWidget.frame, "Widgets \u00B7 Drag a region", 0, 1}},
      {"whole-window mode", Point{300, 200}, true, PickHighlight{kNotes.frame, "Notes \u00B7 Whole window", 0, 1}},
      {"widget, whole-window mode", Point{1300, 200}, true,
       PickHighlight{kWidget.frame, "Widgets \u00B7 Whole window", 0, 1}},
  };
  for (const Case& c : cases) {
    model->setPicksWholeWindow(c.wholeWindowMode);
    EXPECT_EQ(hover(c.at), c.highlight) << c.name;
    EXPECT_EQ(model->highlight(), c.highlight) << c.name;
  }
  EXPECT_EQ(elements->onCandidates.callCount(), 0u);
}

TEST_F(PickerModelTests, hoveringOverNoWindowDropsTheWindowAndGivesBackTheCandidates) {
  elements->onCandidates.answer({ofSize(1, 16, 16), ofSize(2, 40, 40)});
  ASSERT_TRUE(hover(Point{300, 200}));
  EXPECT_EQ(hover(Point{50, 50}), std::nullopt);
  EXPECT_EQ(model->highlight(), std::nullopt);
  EXPECT_EQ(released(), (std::vector<ElementHandle>{{1}, {2}}));
}

TEST_F(PickerModelTests, aClickPicksTheHighlightedElementWithItsHandleOrTheWindow) {
  elements->onCandidates.answer({ofSize(1, 16, 16), ofSize(2, 40, 40), wholeWindow(3)});
  ASSERT_EQ(hover(Point{300, 200})->level, 1);
  const auto picked = model->confirmHover();
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->target, TargetSpec::element(ofSize(2, 40, 40).fingerprint));
  EXPECT_EQ(picked->handle, ElementHandle{2});
  EXPECT_EQ(picked->title, "Notes \u00B7 element AXGroup");
  EXPECT_EQ(picked->frame, Rect(210, 110, 40, 40));
  EXPECT_EQ(model->highlight()->levelCount, 2) << "the picked candidate left the model";

  const auto whole = model->confirmHover();  // level 1 is now the window-covering element
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->target, TargetSpec::window());
  EXPECT_EQ(whole->handle, std::nullopt);
  EXPECT_EQ(whole->title, "Notes \u00B7 Whole window");
  EXPECT_EQ(whole->frame, kNotes.frame);

  reset();
  EXPECT_EQ(released(), (std::vector<ElementHandle>{{1}, {3}})) << "the picked handle is the result's";
  EXPECT_EQ(model->confirmHover(), std::nullopt) << "nothing without a window";
}

TEST_F(PickerModelTests, dragsGiveARegionAnchoredToTheInnermostElementHoldingItOrAFixedRegion) {
  const ElementCandidate textView = element(1, "AXTextArea", Rect(50, 50, 300, 200));
  const ElementCandidate scrollArea = element(2, "AXScrollArea", Rect(40, 40, 400, 400));
  struct Case {
    const char* name;
    Rect dragged;  // screen points
    std::vector<ElementCandidate> candidates;
    std::optional<TargetSpec> target;
  };
  const std::vector<Case> cases{
      {"too narrow", Rect(300, 200, 9, 40), {textView}, std::nullopt},
      {"in the text view, 1 point over its edge", Rect(249, 160, 100, 40), {textView, scrollArea},
       TargetSpec::anchoredRegion(textView.fingerprint, Rect(-1, 10, 100, 40))},
      {"only in the scroll area", Rect(600, 400, 30, 30), {textView, scrollArea},
       TargetSpec::anchoredRegion(scrollArea.fingerprint, Rect(360, 260, 30, 30))},
      {"only in the window", Rect(900, 600, 40, 40), {textView, scrollArea, wholeWindow(3)},
       TargetSpec::fixedRegion(Rect(700, 500, 40, 40))},
      {"partly outside the window", Rect(975, 500, 40, 40), {}, TargetSpec::fixedRegion(Rect(775, 400, 25, 40))},
  };
  for (const Case& c : cases) {
    elements->onCandidates.answer(c.candidates);
    const auto picked = drag(c.dragged);
    ASSERT_EQ(picked.has_value(), c.target.has_value()) << c.name;
    if (!picked) continue;
    EXPECT_EQ(picked->target, *c.target) << c.name;
    EXPECT_EQ(picked->handle, std::nullopt);
    EXPECT_EQ(picked->title, "Notes \u00B7 Region");
    EXPECT_EQ(picked->frame, c.dragged.intersection(kNotes.frame)) << c.name;
  }
  // Every handle fetched for a drag goes back.
  std::size_t fetched = 0;
  for (std::size_t call = 0; call < elements->onCandidates.callCount(); ++call) {
    const Point at = std::get<0>(elements->onCandidates.calls()[call]);
    for (const Case& c : cases) fetched += Point{c.dragged.midX(), c.dragged.midY()} == at ? c.candidates.size() : 0;
  }
  EXPECT_EQ(released().size(), fetched);
  EXPECT_EQ(model->highlight(), std::nullopt) << "a drag leaves the hover state alone";
}

TEST_F(PickerModelTests, aResetDuringAHoverDropsItsOutcomeAndLeavesWholeWindowMode) {
  model->setPicksWholeWindow(true);
  model->setPicksWholeWindow(false);
  elements->onCandidates.hold();
  auto pending = startInTest(env, model->hover(Point{300, 200}));
  env.runUntilIdle();
  ASSERT_EQ(elements->onCandidates.pendingCount(), 1u);

  model->setPicksWholeWindow(true);
  reset();
  EXPECT_FALSE(model->picksWholeWindow());
  ASSERT_TRUE(elements->onCandidates.complete({ofSize(5, 40, 40), ofSize(6, 80, 80)}));
  env.runUntilIdle();
  ASSERT_TRUE(pending->has_value());
  EXPECT_EQ(**pending, std::nullopt);
  EXPECT_EQ(model->highlight(), std::nullopt);
  EXPECT_EQ(released(), (std::vector<ElementHandle>{{5}, {6}}));
  EXPECT_EQ(elements->onRelinquishUnused.callCount(), 2u) << "by the reset and by the dropped hover";
}

}  // namespace
}  // namespace zelvora::testing
