// The delegate's decks over recording fakes: joining a deck, the deck commands, the pins' deck
// actions, the status menu's rows and the card menu's decks, the presenter's wiring and the
// manager's deck actions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PinUI/DeckCommand.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/tests/RecordingShellPorts.hpp"

namespace zelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::capturePin;
using testing::deck;
using testing::inDeck;
using testing::RecordingPorts;

PinSpec named(std::string title, std::optional<PinDeckID> deckID = std::nullopt, Point origin = {10, 20}) {
  PinSpec spec = capturePin();
  spec.title = std::move(title);
  spec.deckID = std::move(deckID);
  spec.display.setOrigin(origin);
  return spec;
}

// A launched delegate over recording ports; the coordinator's pins and decks are the fake's.
struct DeckWorld {
  explicit DeckWorld(runtime::TestEnv& env) : env(env) {
    delegate->applicationDidFinishLaunching();
    env.runUntilIdle();
    ports->calls.clear();
  }

  // The coordinator's decks and pins; every pin gets a window.
  void report(std::vector<PinDeck> newDecks, std::vector<PinSpec> specs) {
    windows.decks = std::move(newDecks);
    windows.specs = std::move(specs);
    delegate->sync(windows.specs);
    ports->calls.clear();
  }
  testing::FakePinWindow& window(const PinSpec& spec) { return *windows.made.at(spec.id); }
  Point origin(const PinSpec& spec) { return windows.find(spec.id)->display.origin(); }
  std::vector<std::string> takeCalls() { return std::exchange(ports->calls, {}); }

  runtime::TestEnv& env;
  std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>(env);
  testing::RecordingPinWindowPorts& windows = ports->pinWindows;
  testing::RecordingDeckPorts& decks = ports->decks;
  std::shared_ptr<AppDelegate> delegate = AppDelegate::make(env, ports, {"1.2 (34)", [] {}});
};

class AppDelegateDecksTest : public ::testing::Test {
 protected:
  runtime::TestEnv env;
  DeckWorld world{env};
  testing::RecordingDeckPorts& decks = world.decks;
};

// --- Joining a deck ---

TEST_F(AppDelegateDecksTest, JoiningNamesAnAnonymousDeckFirstAndPlacesThePinBelowTheMembersWithWindows) {
  struct Case {
    std::string name;
    bool anonymous;
    // The members' frames at their stored origins; none: known to the coordinator, without a window.
    std::vector<std::optional<Rect>> members;
    std::optional<std::string> answer;  // the name prompt's
    std::optional<std::vector<std::string>> promptArguments;
    std::vector<std::string> calls;
    Point origin;  // the joining pin's stored origin afterwards
  };
  const std::vector<Case> cases{
      {"a named deck asks nothing",
       false,
       {Rect{100, 500, 200, 100}},
       std::nullopt,
       std::nullopt,
       {"coordinator.update P", "coordinator.joinDeck P deck (no name)"},
       {100, 492}},
      {"below the union of the members, at its left edge",
       false,
       {Rect{100, 500, 200, 100}, Rect{50, 300, 100, 100}},
       std::nullopt,
       std::nullopt,
       {"coordinator.update P", "coordinator.joinDeck P deck (no name)"},
       {50, 292}},
      {"members without windows leave the origin",
       false,
       {std::nullopt},
       std::nullopt,
       std::nullopt,
       {"coordinator.joinDeck P deck (no name)"},
       {10, 20}},
      {"an anonymous deck without members names no other pin",
       true,
       {},
       "Trip",
       std::vector<std::string>{"", "P"},
       {"deckPrompt.askName deck.newPrompt.title", "coordinator.joinDeck P anonymous Trip"},
       {10, 20}},
      {"an anonymous deck names its first member first",
       true,
       {Rect{100, 500, 200, 100}},
       "Trip",
       std::vector<std::string>{"M0", "P"},
       {"deckPrompt.askName deck.newPrompt.title", "coordinator.update P", "coordinator.joinDeck P anonymous Trip"},
       {100, 492}},
      {"a cancelled prompt changes nothing",
       true,
       {Rect{100, 500, 200, 100}},
       std::nullopt,
       std::vector<std::string>{"M0", "P"},
       {"deckPrompt.askName deck.newPrompt.title"},
       {10, 20}},
      {"an empty name changes nothing",
       true,
       {Rect{100, 500, 200, 100}},
       "",
       std::vector<std::string>{"M0", "P"},
       {"deckPrompt.askName deck.newPrompt.title"},
       {10, 20}},
  };
  for (const auto& c : cases) {
    DeckWorld w(env);
    const PinDeck target = deck(c.anonymous ? std::nullopt : std::optional<std::string>("deck"));
    const PinSpec pin = named("P");
    std::vector<PinSpec> specs;
    for (std::size_t index = 0; index < c.members.size(); ++index) {
      specs.push_back(named("M" + std::to_string(index), target.id));
    }
    specs.push_back(pin);
    w.report({target}, specs);
    for (std::size_t index = 0; index < c.members.size(); ++index) {
      if (c.members[index]) {
        w.window(specs[index]).pinnedFrameValue = *c.members[index];
      } else {
        w.delegate->sync({pin});  // the member's window closes; the coordinator still knows it
        w.windows.specs = specs;
        w.takeCalls();
      }
    }
    w.decks.names = {c.answer};

    w.delegate->perform(pin.id, PinAction::joinDeck(target.id));

    EXPECT_THAT(w.takeCalls(), ElementsAreArray(c.calls)) << c.name;
    EXPECT_EQ(w.origin(pin), c.origin) << c.name;
    if (c.promptArguments) {
      ASSERT_EQ(w.decks.prompts.size(), 1u) << c.name;
      EXPECT_EQ(w.decks.prompts[0], (DeckNamePrompt{"deck.newPrompt.title", "deck.newPrompt.withOther",
                                                    *c.promptArguments, "", "deck.newPrompt.create"}))
          << c.name;
    }
  }
}

// Choosing the pin's own deck in its card menu used to move it below itself at every choice.
TEST_F(AppDelegateDecksTest, JoiningThePinsOwnDeckEndsAtOnce) {
  for (const bool anonymous : {false, true}) {
    DeckWorld w(env);
    const PinDeck own = deck(anonymous ? std::nullopt : std::optional<std::string>("Work"));
    const PinSpec pin = named("P", own.id);
    const PinSpec other = named("O", own.id);
    w.report({own}, {other, pin});
    w.window(other).pinnedFrameValue = {100, 500, 200, 100};
    w.window(pin).pinnedFrameValue = {100, 392, 200, 100};
    w.decks.names = {"Trip"};

    w.delegate->perform(pin.id, PinAction::joinDeck(own.id));

    EXPECT_THAT(w.takeCalls(), IsEmpty()) << anonymous;
    EXPECT_EQ(w.origin(pin), (Point{10, 20})) << anonymous;
  }
}

TEST_F(AppDelegateDecksTest, AJoinOfAMissingDeckOrPinDoesNothing) {
  const PinDeck work = deck("Work");
  const PinSpec pin = named("P");
  world.report({work}, {pin});
  world.delegate->perform(pin.id, PinAction::joinDeck(deck("Gone").id));
  world.delegate->perform(PinID(Uuid::random()), PinAction::joinDeck(work.id));
  EXPECT_THAT(world.takeCalls(), IsEmpty());
}

// --- Deck commands ---

TEST_F(AppDelegateDecksTest, DeckCommandsReachTheCoordinator) {
  const Hotkey hotkey{13, Hotkey::Modifiers{Hotkey::Modifiers::control, Hotkey::Modifiers::option}};
  struct Case {
    std::string name;
    DeckCommand command;
    bool anonymous = false;
    std::optional<std::string> answer;            // the name prompt's
    bool membersShownOut = false;                 // the presenter shows the members out of a collapsed deck
    std::vector<std::optional<Hotkey>> recorded;  // in the hotkey prompt
    std::optional<std::string> refusal;           // of the deck hotkey registry
    std::vector<std::string> calls;
    std::vector<std::optional<std::string>> promptAnswers = {};
  };
  const std::vector<Case> cases{
      {"a mode", DeckCommand::setMode(DeckMode::hidden()), false, {}, false, {}, {}, {"coordinator.setDeckMode Work"}},
      {"dissolving a pinned deck stores no origins", DeckCommand::dissolve(), false, {}, false, {}, {},
       {"coordinator.dissolveDeck Work"}},
      {"dissolving keeps the members where they show", DeckCommand::dissolve(), false, {}, true, {}, {},
       {"coordinator.setOrigins A B", "coordinator.dissolveDeck Work"}},
      {"a new name", DeckCommand::rename(), false, "Home", false, {}, {},
       {"deckPrompt.askName deck.renamePrompt.title", "coordinator.renameDeck Work Home"}},
      {"a blank name changes nothing", DeckCommand::rename(), false, "", false, {}, {},
       {"deckPrompt.askName deck.renamePrompt.title"}},
      {"a cancelled rename changes nothing", DeckCommand::rename(), false, std::nullopt, false, {}, {},
       {"deckPrompt.askName deck.renamePrompt.title"}},
      {"a refused hotkey is not stored and its text is shown as it is", DeckCommand::editHotkey(), false, {}, false,
       {hotkey}, "taken by Home", {"deckPrompt.editHotkey Work", "deckHotkeys.set Work"}, {"taken by Home"}},
      {"a hotkey is stored", DeckCommand::editHotkey(), false, {}, false, {hotkey}, {},
       {"deckPrompt.editHotkey Work", "deckHotkeys.set Work", "coordinator.setDeckHotkey Work set"}, {std::nullopt}},
      {"a cleared hotkey is stored cleared", DeckCommand::editHotkey(), false, {}, false, {std::nullopt}, {},
       {"deckPrompt.editHotkey Work", "deckHotkeys.set Work", "coordinator.setDeckHotkey Work cleared"},
       {std::nullopt}},
      {"an anonymous deck's hotkey prompt has an empty name", DeckCommand::editHotkey(), true, {}, false, {}, {},
       {"deckPrompt.editHotkey "}},
  };
  for (const auto& c : cases) {
    DeckWorld w(env);
    const PinDeck work = deck(c.anonymous ? std::nullopt : std::optional<std::string>("Work"));
    const PinSpec a = named("A", work.id);
    const PinSpec b = named("B", work.id);
    w.report({work}, {a, b});
    if (c.membersShownOut) w.decks.shown = {{a.id, {300, 400}}, {b.id, {300, 280}}};
    w.decks.names = {c.answer};
    w.decks.recordedInPrompt = c.recorded;
    w.decks.hotkeyRefusal = c.refusal;

    w.delegate->performDeckCommand(c.command, work.id);

    EXPECT_THAT(w.takeCalls(), ElementsAreArray(c.calls)) << c.name;
    EXPECT_EQ(w.decks.promptAnswers, c.promptAnswers) << c.name;
    if (c.membersShownOut) {
      ASSERT_EQ(w.decks.storedOrigins.size(), 1u);
      EXPECT_EQ(w.decks.storedOrigins[0], w.decks.shown) << c.name;
    }
  }
}

TEST_F(AppDelegateDecksTest, RenamingStartsFromTheDecksNameAndACommandOnAMissingDeckDoesNothing) {
  const PinDeck work = deck("Work");
  const PinDeck anonymous = deck(std::nullopt);
  world.report({work, anonymous}, {});
  world.delegate->performDeckCommand(DeckCommand::rename(), work.id);
  world.delegate->performDeckCommand(DeckCommand::rename(), anonymous.id);
  ASSERT_EQ(decks.prompts.size(), 2u);
  EXPECT_EQ(decks.prompts[0],
            (DeckNamePrompt{"deck.renamePrompt.title", std::nullopt, {}, "Work", "deck.renamePrompt.save"}));
  EXPECT_EQ(decks.prompts[1].initial, "");
  world.takeCalls();

  for (const auto& command : {DeckCommand::rename(), DeckCommand::dissolve(), DeckCommand::editHotkey(),
                              DeckCommand::setMode(DeckMode::pinned())}) {
    world.delegate->performDeckCommand(command, deck("Gone").id);
  }
  EXPECT_THAT(world.takeCalls(), IsEmpty());
}

// --- A pin's deck actions ---

TEST_F(AppDelegateDecksTest, APinsDeckActionsReachThePresenterAndTheCoordinator) {
  struct Case {
    std::string name;
    PinAction action;
    bool inDeck;
    bool shownOut;
    std::optional<std::string> answer;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases{
      {"leaving a pinned deck stores no origin", PinAction::leaveDeck(), true, false, {}, {"coordinator.leaveDeck P"}},
      {"leaving keeps the pin where it shows", PinAction::leaveDeck(), true, true, {},
       {"coordinator.setOrigins P", "coordinator.leaveDeck P"}},
      {"a new deck of the pin", PinAction::createDeck(), false, false, "Trip",
       {"deckPrompt.askName deck.newPrompt.title", "coordinator.createDeck Trip P"}},
      {"no new deck without a name", PinAction::createDeck(), false, false, std::nullopt,
       {"deckPrompt.askName deck.newPrompt.title"}},
      {"keep here pins the pin's deck", PinAction::pinDeckHere(), true, false, {}, {"deckPresenter.pinHere Work"}},
      {"keep here of a pin in no deck", PinAction::pinDeckHere(), false, false, {}, {}},
      {"an action that is not a deck's", PinAction::relocate(), true, false, {}, {}},
  };
  for (const auto& c : cases) {
    DeckWorld w(env);
    const PinDeck work = deck("Work", DeckMode::docked(DockPlacement(DockEdge::right, 0.3)));
    const PinSpec pin = named("P", c.inDeck ? std::optional<PinDeckID>(work.id) : std::nullopt);
    w.report({work}, {pin});
    if (c.shownOut) w.decks.shown = {{pin.id, {900, 500}}};
    w.decks.names = {c.answer};

    w.delegate->handleDeckAction(pin.id, c.action);

    EXPECT_THAT(w.takeCalls(), ElementsAreArray(c.calls)) << c.name;
  }
  DeckWorld w(env);
  const PinSpec pin = named("P");
  w.report({}, {pin});
  w.decks.names = {"Trip"};
  w.delegate->handleDeckAction(pin.id, PinAction::createDeck());
  ASSERT_EQ(w.decks.prompts.size(), 1u);
  EXPECT_EQ(w.decks.prompts[0], (DeckNamePrompt{"deck.newPrompt.title", "deck.newPrompt.message", {"P"}, "",
                                                "deck.newPrompt.create"}));
}

TEST_F(AppDelegateDecksTest, DockingAtTheNearestEdgeUsesTheWindowsFrameOnTheUsableScreens) {
  const PinSpec pin = named("P");
  const PinSpec windowless = named("W");
  world.report({}, {pin});
  world.windows.specs = {pin, windowless};
  world.windows.screenList.setScreens({{{0, 0, 1000, 800}, {0, 0, 1000, 800}, std::nullopt}});
  world.window(pin).frameValue = {700, 300, 200, 100};

  world.delegate->handleDeckAction(windowless.id, PinAction::dockToEdge());
  EXPECT_THAT(world.takeCalls(), IsEmpty());

  world.delegate->handleDeckAction(pin.id, PinAction::dockToEdge());
  EXPECT_THAT(world.takeCalls(), ElementsAre("coordinator.dock P"));
  EXPECT_THAT(decks.docked, ElementsAre(DockPlacement(DockEdge::right, 0.5)));

  // Only the program's own virtual display is left: nothing to dock at.
  world.windows.stageDisplays = {7u};
  world.windows.screenList.setScreens({{{0, 0, 1000, 800}, {0, 0, 1000, 800}, 7u}});
  world.delegate->handleDeckAction(pin.id, PinAction::dockToEdge());
  EXPECT_THAT(world.takeCalls(), IsEmpty());
}

// --- The status menu and the card menu ---

TEST_F(AppDelegateDecksTest, TheStatusMenuListsNamedDecksWithTheirWorstKnownStateAndTheCardMenuTheSameDecks) {
  const PinDeck work = deck("Work");
  const PinDeck anonymous = deck(std::nullopt);
  const PinDeck quiet = deck("Quiet");
  const PinDeck empty = deck("Empty");
  const PinSpec live = named("Live", work.id);
  const PinSpec lost = named("Lost", work.id);
  const PinSpec binding = named("Binding", work.id);
  const PinSpec loose = named("Loose", anonymous.id);
  const PinSpec unknown = named("Unknown", quiet.id);
  world.report({work, anonymous, quiet, empty}, {live, lost, binding, loose, unknown});
  world.delegate->handle(PinEvent::state(live.id, PinState::live));
  world.delegate->handle(PinEvent::state(lost.id, PinState::sourceLost));
  world.delegate->handle(PinEvent::state(binding.id, PinState::binding));
  world.delegate->handle(PinEvent::state(loose.id, PinState::sourceLost));

  std::vector<std::tuple<std::string, std::int64_t, StatusIndicator>> rows;
  for (const auto& row : world.ports->decks.statusMenu.decks()) {
    rows.emplace_back(row.deck.name.value_or("anonymous"), row.count, row.indicator);
  }
  EXPECT_THAT(rows, ElementsAre(std::tuple{"Work", 3, StatusIndicator::lost}, std::tuple{"Quiet", 1, StatusIndicator::live},
                                std::tuple{"Empty", 0, StatusIndicator::live}));

  const auto requests = world.window(loose).delegate.lock();
  const auto context = requests->deckMenuContext(loose.id);
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->current, anonymous);
  EXPECT_THAT(context->decks, ElementsAre(DeckMenuContext::Offer{work, 3}, DeckMenuContext::Offer{quiet, 1},
                                          DeckMenuContext::Offer{empty, 0}));
  EXPECT_EQ(requests->deckMenuContext(PinID(Uuid::random()))->current, std::nullopt);

  world.delegate.reset();
  EXPECT_THAT(world.ports->decks.statusMenu.decks(), IsEmpty());
  EXPECT_EQ(requests->deckMenuContext(loose.id), std::nullopt);
}

TEST_F(AppDelegateDecksTest, AStatusMenuDecksSubmenuRunsItsCommandsOnThatDeck) {
  const PinDeck work = deck("Work");
  world.report({work}, {});
  ASSERT_NE(decks.statusMenu.deckMenu(work), nullptr);
  ASSERT_EQ(decks.menus.size(), 1u);
  decks.menus[0].second(DeckCommand::setMode(DeckMode::pinned()));
  EXPECT_THAT(world.takeCalls(), ElementsAre("coordinator.setDeckMode Work"));
}

// --- The presenter's wiring ---

TEST_F(AppDelegateDecksTest, ThePresentersDecisionsReachTheCoordinatorWhileTheDelegateLives) {
  const PinDeck work = deck("Work");
  const PinSpec member = named("M", work.id);
  const PinSpec pin = named("P");
  world.report({work}, {member, pin});
  world.window(member).pinnedFrameValue = {100, 500, 200, 100};
  const auto handlers = decks.presenter;
  const auto press = decks.hotkeyPress;

  handlers.onSetMode(work.id, DeckMode::hidden());
  handlers.onMoveMembers({{member.id, {1, 2}}});
  handlers.onHiddenPinsChanged({member.id});
  handlers.onDrop(pin.id, DeckPresenter::DropAction::dock(DockPlacement(DockEdge::left, 0.2)));
  handlers.onDrop(pin.id, DeckPresenter::DropAction::join(work.id));
  press(work.id);
  EXPECT_THAT(world.takeCalls(), ElementsAre("coordinator.setDeckMode Work", "coordinator.setOrigins M",
                                             "coordinator.setHiddenPins 1", "coordinator.dock P",
                                             "coordinator.update P", "coordinator.joinDeck P Work (no name)",
                                             "coordinator.toggleDeck Work"));
  EXPECT_EQ(handlers.menuForDeck(deck("Gone").id), nullptr);
  ASSERT_NE(handlers.menuForDeck(work.id), nullptr);
  decks.menus.back().second(DeckCommand::dissolve());
  EXPECT_THAT(world.takeCalls(), ElementsAre("coordinator.dissolveDeck Work"));

  world.delegate.reset();
  handlers.onSetMode(work.id, DeckMode::hidden());
  handlers.onDrop(pin.id, DeckPresenter::DropAction::join(work.id));
  press(work.id);
  decks.menus.back().second(DeckCommand::dissolve());
  EXPECT_THAT(world.takeCalls(), IsEmpty());
  EXPECT_EQ(handlers.menuForDeck(work.id), nullptr);
  EXPECT_EQ(handlers.memberInfo(member.id), std::nullopt);
  EXPECT_FALSE(handlers.popsOnChange());
}

TEST_F(AppDelegateDecksTest, TheMemberInformationComesFromTheSpecAndTheLastState) {
  PinSpec web = testing::webPin("https://example.com");
  web.title = "Board";
  web.updateWeb([](WebPinSpec& page) { page.browserBundleID = "org.chromium.Chromium"; });
  PinSpec frozen = named("Still");
  frozen.frozen = FrozenSnapshot{Size{64, 48}, Date{}};
  const PinSpec capture = named("Notes");
  world.report({}, {web, frozen, capture});
  world.delegate->handle(PinEvent::state(capture.id, PinState::live));
  const auto& info = decks.presenter.memberInfo;

  EXPECT_EQ(info(capture.id), (DeckPresenter::MemberInfo{"Notes", "com.example.notes", PinState::live, false}));
  EXPECT_EQ(info(web.id), (DeckPresenter::MemberInfo{"Board", "org.chromium.Chromium", std::nullopt, false}));
  EXPECT_EQ(info(frozen.id), (DeckPresenter::MemberInfo{"Still", "com.example.notes", std::nullopt, true}));
  EXPECT_EQ(info(PinID(Uuid::random())), std::nullopt);
}

TEST_F(AppDelegateDecksTest, ADeckChangeReachesThePresenterTheHotkeysAndTheRows) {
  const PinDeck work = deck("Work");
  const PinDeck trip = deck("Trip");
  const PinSpec member = named("M", work.id);
  const PinSpec free = named("F");
  world.report({work, trip}, {member, free});
  decks.memberships.clear();

  world.ports->decksHandler(world.windows.decks);

  EXPECT_THAT(world.takeCalls(), ElementsAre("deckPresenter.update", "deckHotkeys.sync 2", "manager.rows"));
  ASSERT_EQ(decks.memberships.size(), 1u);
  EXPECT_EQ(decks.memberships[0], (std::map<PinID, PinDeckID>{{member.id, work.id}}));
}

TEST_F(AppDelegateDecksTest, ThePinWindowsDragsHoverAndToolbarsGoToThePresenter) {
  const PinSpec pin = named("P");
  world.report({}, {pin});
  const auto requests = world.window(pin).delegate.lock();
  decks.dragTaken = true;
  requests->isDraggingTo(pin.id, {1, 2, 3, 4});
  EXPECT_TRUE(requests->shouldConsumeDragEndingAt(pin.id, {1, 2, 3, 4}));
  requests->hoverChanged(pin.id, true);
  requests->toolbarFrameChanged(pin.id, std::nullopt);
  EXPECT_THAT(world.takeCalls(), ElementsAre("deckPresenter.pinDragging P", "deckPresenter.pinDragEnded P",
                                             "deckPresenter.pinHover P in", "deckPresenter.pinToolbarChanged P"));
  world.delegate.reset();
  EXPECT_FALSE(requests->shouldConsumeDragEndingAt(pin.id, {1, 2, 3, 4}));
  EXPECT_THAT(world.takeCalls(), IsEmpty());
}

// --- The manager's deck actions and the pop-on-change preference ---

TEST_F(AppDelegateDecksTest, TheManagersDeckActionsRunTheDeckCommandsAndActions) {
  const PinDeck work = deck("Work");
  const PinSpec member = named("M", work.id);
  const PinSpec pin = named("P");
  world.report({work}, {member, pin});
  const ManagerActions& actions = world.ports->managerActions;

  actions.moveToDeck(member.id, std::nullopt);
  actions.moveToDeck(pin.id, work.id);
  actions.createDeck(pin.id);
  actions.deckCommand(work.id, DeckCommand::setMode(DeckMode::pinned()));
  decks.hotkeyRefusal = "taken";
  EXPECT_EQ(actions.setDeckHotkey(work.id, std::nullopt), std::optional<std::string>("taken"));
  decks.hotkeyRefusal.reset();
  EXPECT_EQ(actions.setDeckHotkey(work.id, std::nullopt), std::nullopt);
  EXPECT_THAT(world.takeCalls(),
              ElementsAre("coordinator.leaveDeck M", "coordinator.update P", "coordinator.joinDeck P Work (no name)",
                          "deckPrompt.askName deck.newPrompt.title", "coordinator.setDeckMode Work",
                          "deckHotkeys.set Work", "deckHotkeys.set Work", "coordinator.setDeckHotkey Work cleared"));

  world.delegate.reset();
  actions.moveToDeck(pin.id, work.id);
  actions.deckCommand(work.id, DeckCommand::dissolve());
  EXPECT_EQ(actions.setDeckHotkey(work.id, std::nullopt), std::nullopt);
  EXPECT_THAT(world.takeCalls(), IsEmpty());
}

TEST_F(AppDelegateDecksTest, ThePopOnChangeChoiceIsReadAfreshAndStoredAlsoOnceTheDelegateIsGone) {
  DeckWorld off(env);  // launched while the preference was on
  EXPECT_EQ(off.decks.managerPops, std::optional<bool>(true));
  off.decks.pops = false;
  EXPECT_FALSE(off.decks.presenter.popsOnChange());

  const auto setPops = world.ports->managerActions.setDeckPopsOnChange;
  setPops(false);
  EXPECT_THAT(world.takeCalls(), ElementsAre("preferences.deckPopsOnChange false", "manager.deckPopsOnChange false"));
  EXPECT_FALSE(decks.presenter.popsOnChange());
  world.delegate.reset();
  setPops(true);
  EXPECT_THAT(world.takeCalls(), ElementsAre("preferences.deckPopsOnChange true", "manager.deckPopsOnChange true"));
}

TEST(AppDelegateDecksLaunchTest, TheManagerStartsWithTheStoredChoice) {
  runtime::TestEnv env;
  auto ports = std::make_shared<RecordingPorts>(env);
  ports->decks.pops = false;
  auto delegate = AppDelegate::make(env, ports, {"1", [] {}});
  delegate->applicationDidFinishLaunching();
  EXPECT_EQ(ports->decks.managerPops, std::optional<bool>(false));
}

}  // namespace
}  // namespace zelvora
