#include <gtest/gtest.h>

#include "Platform/UI/testing/UiTestEnvironment.hpp"

using namespace std::chrono_literals;
using namespace zelvora;
using namespace zelvora::ui;
using zelvora::ui::testing::SessionClock;
using zelvora::ui::testing::UiTestEnvironment;

namespace {

std::shared_ptr<Menu> menuWith(std::vector<std::pair<std::string, std::function<void()>>> items) {
  auto menu = std::make_shared<Menu>();
  for (auto& [title, action] : items) menu->addItem(MenuItem::make(title, std::move(action)));
  return menu;
}

}  // namespace

TEST(ModalSessions, InsideAPopUpCommonTimersFireAndDefaultTimersWaitUntilTheMenuCloses) {
  UiTestEnvironment test;
  int common = 0;
  int defaultTicks = 0;
  auto commonTimer = test.ui().scheduleTimer({100ms, {}, true, RunLoopMode::common}, [&](UiTimer&) { ++common; });
  auto defaultTimer =
      test.ui().scheduleTimer({100ms, {}, true, RunLoopMode::defaultMode}, [&](UiTimer&) { ++defaultTicks; });
  std::vector<std::string> order;
  auto menu = menuWith({{"Freeze", [&] { order.push_back("action"); }}});
  test.drivers().onNextMenu([&](MenuSession& session, SessionClock& clock) {
    clock.advance(200ms);
    EXPECT_EQ(common, 2);
    EXPECT_EQ(defaultTicks, 0);
    session.choose({"Freeze"});
  });
  EXPECT_TRUE(test.ui().menus().popUp(menu, nullptr, {10, 10}, nullptr));
  order.push_back("returned");
  EXPECT_EQ(order, (std::vector<std::string>{"action", "returned"})) << "the action runs before popUp returns";
  test.runUntilIdle();
  EXPECT_EQ(defaultTicks, 1) << "the held ticks fire once after the session";
  test.advance(100ms);
  EXPECT_EQ(defaultTicks, 2) << "and the schedule goes on";
  commonTimer->invalidate();
  defaultTimer->invalidate();
}

TEST(ModalSessions, PostedWorkRunsInsideASessionAndAOneShotTimerFiresOnce) {
  UiTestEnvironment test;
  int posted = 0;
  int once = 0;
  auto timer = test.ui().scheduleTimer({50ms, {}, false, RunLoopMode::common}, [&](UiTimer&) { ++once; });
  test.drivers().onNextMenu([&](MenuSession&, SessionClock& clock) {
    test.ui().queue().post([&] { ++posted; });
    clock.advance(1s);
  });
  EXPECT_FALSE(test.ui().menus().popUp(std::make_shared<Menu>(), nullptr, {}, nullptr));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(timer->isValid());
}

TEST(ModalSessions, ADriverThatReturnsWithoutChoosingDismissesTheMenu) {
  UiTestEnvironment test;
  int ran = 0;
  auto menu = menuWith({{"Close", [&] { ++ran; }}});
  test.drivers().onNextMenu([](MenuSession&, SessionClock&) {});
  EXPECT_FALSE(test.ui().menus().popUp(menu, nullptr, {}, nullptr));
  EXPECT_FALSE(test.ui().menus().popUp(menu, nullptr, {}, nullptr)) << "no driver at all dismisses too";
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(test.ui().modalSessions().depth(), 0);
}

TEST(ModalSessions, ChoosingFollowsSubmenusAndRefusesWhatCannotBeChosen) {
  UiTestEnvironment test;
  std::string chosen;
  auto deck = menuWith({{"New deck", [&] { chosen = "new"; }}});
  auto root = std::make_shared<Menu>();
  root->autoenablesItems = false;
  auto deckItem = MenuItem::make("Deck");
  deckItem->submenu = deck;
  root->addItem(deckItem);
  auto disabled = MenuItem::make("Freeze", [&] { chosen = "freeze"; });
  disabled->isEnabled = false;
  root->addItem(disabled);
  root->addItem(MenuItem::separator());

  struct Case {
    std::vector<std::string> path;
    bool accepted;
  };
  for (const auto& [path, accepted] :
       {Case{{"Freeze"}, false}, Case{{"Deck"}, false}, Case{{"Missing"}, false}, Case{{""}, false},
        Case{{"Deck", "New deck"}, true}}) {
    test.drivers().onNextMenu([&, path = path, accepted = accepted](MenuSession& session, SessionClock&) {
      EXPECT_EQ(session.choose(path), accepted) << path.back();
    });
    EXPECT_EQ(test.ui().menus().popUp(root, nullptr, {}, nullptr), accepted);
  }
  EXPECT_EQ(chosen, "new");
}

TEST(ModalSessions, AlertsAnswerTheButtonAndKeepEverySpecShown) {
  UiTestEnvironment test;
  AlertSpec spec;
  spec.message = "Remove the deck?";
  spec.buttons = {"Remove", "Cancel"};
  spec.accessory = TextFieldAccessory{"Deck 1", "Name"};
  EXPECT_EQ(test.ui().alerts().runModal(spec).response, 1000) << "the first button answers 1000";
  test.drivers().answerNextAlert(1, "Renamed");
  const auto second = test.ui().alerts().runModal(spec);
  EXPECT_EQ(second.response, 1001);
  EXPECT_EQ(second.text, "Renamed");
  test.drivers().answerNextAlert(7);
  EXPECT_EQ(test.ui().alerts().runModal(spec).response, 1000) << "an answer outside the buttons is the first";
  ASSERT_EQ(test.drivers().alertsShown().size(), 3u);
  EXPECT_EQ(test.drivers().alertsShown()[0].message, "Remove the deck?");

  auto window = test.showWindow({0, 0, 100, 100});
  std::optional<int> sheetAnswer;
  test.drivers().answerNextAlert(1);
  test.ui().alerts().beginSheet(spec, window, [&](AlertResult result) { sheetAnswer = result.response; });
  EXPECT_FALSE(sheetAnswer);
  test.runUntilIdle();
  EXPECT_EQ(sheetAnswer, 1001);
}

TEST(ModalSessions, ASavePanelAnswersTheDriversPathOrNone) {
  UiTestEnvironment test;
  SavePanelSpec spec;
  spec.suggestedName = "Zelvora Diagnostics.zip";
  test.drivers().answerNextSavePanel(std::filesystem::path("/tmp/out.zip"));
  EXPECT_EQ(test.ui().alerts().runSavePanel(spec), std::filesystem::path("/tmp/out.zip"));
  test.drivers().answerNextSavePanel(std::nullopt);
  EXPECT_EQ(test.ui().alerts().runSavePanel(spec), std::nullopt);
  EXPECT_EQ(test.ui().alerts().runSavePanel(spec), std::nullopt);
  EXPECT_EQ(test.drivers().savePanelsShown().size(), 3u);
}

TEST(ModalSessions, ADragEndsOnADropTargetOrOutsideOrCancelled) {
  class Target : public View, public DropTarget {
   public:
    std::vector<PasteboardType> types{PasteboardType::string};
    std::string dropped;
    DropTarget* dropTarget() override { return this; }
    const std::vector<PasteboardType>& acceptedTypes() const override { return types; }
    std::uint32_t draggingEntered(const DragInfo&) override { return DragOperation::copy; }
    bool performDrop(const DragInfo& info) override {
      dropped.assign(info.items.front().bytes.begin(), info.items.front().bytes.end());
      return true;
    }
  };
  UiTestEnvironment test;
  auto window = test.showWindow({0, 0, 100, 100});
  auto target = std::make_shared<Target>();
  window->setContentView(target);
  std::vector<std::uint32_t> ends;
  DragSource source;
  source.operationMaskOutside = DragOperation::copy;
  source.onEnd = [&](Point, std::uint32_t operation) { ends.push_back(operation); };

  test.drivers().onNextDrag([](DragSession& session, SessionClock&) { session.dropAt({50, 50}); });
  EXPECT_EQ(test.ui().beginDraggingSession({PasteboardItem::text("hello")}, "", source, {500, 500}), DragOperation::copy);
  EXPECT_EQ(target->dropped, "hello");
  test.drivers().onNextDrag(
      [](DragSession& session, SessionClock&) { session.dropAt({900, 500}, DragOperation::copy | DragOperation::move); });
  EXPECT_EQ(test.ui().beginDraggingSession({PasteboardItem::text("x")}, "", source, {500, 500}), DragOperation::copy);
  EXPECT_EQ(test.ui().beginDraggingSession({PasteboardItem::text("x")}, "", source, {500, 500}), DragOperation::none);
  EXPECT_EQ(ends, (std::vector<std::uint32_t>{DragOperation::copy, DragOperation::copy, DragOperation::none}));
}
