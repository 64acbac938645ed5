// The delegate's picking commands over recorded ports: starting a pick (browser hand-off, the
// on-screen picker, permissions and start errors), the adapter's callbacks, web pins from browser
// picks, hiding all pins, source commands and pinch routing.
#include "Zelvora/PickingCommands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "PinBridge/BridgeInboundMessage.hpp"
#include "PinUI/InitialPinPlacement.hpp"
#include "Zelvora/tests/FakePickingPorts.hpp"

namespace zelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

BridgeClient clientOf(std::optional<pid_t> pid) {
  BridgeClient client;
  client.browserPID = pid;
  return client;
}

const desktop::RunningApplication kChrome{.pid = 700, .bundleID = "com.google.Chrome", .localizedName = "Google Chrome"};

class PickingCommandsTest : public ::testing::Test {
 protected:
  testing::FakePickingPorts ports;
  std::shared_ptr<PickingCommands> commands = PickingCommands::make(ports);
};

// --- startPicking ---

struct StartCase {
  const char* name;
  std::function<void(testing::FakePickingPorts&)> prepare;
  bool fromMenuBar;
  bool answer;
  std::vector<std::string> calls;
  std::vector<std::string> logLines;
};

TEST_F(PickingCommandsTest, StartPickingFollowsTheBridgeTheSelectionAndThePermissions) {
  const auto connected = [](testing::FakePickingPorts& p) {
    p.chromiumTarget = kChrome;
    p.connectedBrowsers = {700};
  };
  const std::vector<StartCase> cases{
      {"a browser pick runs: it is cancelled", [](auto& p) { p.browserPicking = true; }, false, true,
       {"bridge.cancelPick"}, {}},
      {"the second hotkey press ends the running pick", [](auto& p) { p.selecting = true; }, false, true,
       {"selection.end"}, {}},
      {"from the menu with a connected browser: the extension picks", connected, true, true,
       {"bridge.targetChromiumApp menu", "bridge.startPick 700"}, {}},
      {"a repick never hands off",
       [&](auto& p) {
         connected(p);
         p.replacing = PinID(Uuid::random());
       },
       false, true, {"selection.begin"}, {}},
      {"the extension refuses: the overlay opens",
       [&](auto& p) {
         connected(p);
         p.browserTakesPick = false;
       },
       false, true, {"bridge.targetChromiumApp hotkey", "bridge.startPick 700", "selection.begin"}, {}},
      {"a browser without a connected extension: the overlay opens", [](auto& p) { p.chromiumTarget = kChrome; },
       false, true, {"bridge.targetChromiumApp hotkey", "selection.begin"}, {}},
      {"no Accessibility: the guide, no pick", [](auto& p) { p.accessibility = false; }, false, false,
       {"bridge.targetChromiumApp hotkey", "guide accessibility"}, {}},
      {"no Screen Recording: asked once, then the pick", [](auto& p) { p.screenRecording = false; }, false, true,
       {"bridge.targetChromiumApp hotkey", "requestScreenRecording", "selection.begin"}, {}},
      {"the pointer tap is refused: a stale grant",
       [](auto& p) { p.beginAnswer = make_unexpected(PickerStartError(PointerInterceptionError::tapUnavailable)); },
       false, false, {"bridge.targetChromiumApp hotkey", "selection.begin", "guide accessibility"},
       {"selection.begin: tap unavailable while accessibility is trusted (stale grant)"}},
      {"the escape key is taken: the alert",
       [](auto& p) {
         p.beginAnswer = make_unexpected(PickerStartError(HotkeyError{HotkeyError::Occupied{Hotkey::escape}}));
       },
       false, false, {"bridge.targetChromiumApp hotkey", "selection.begin", "alert"},
       {"error [selection.begin] HotkeyError"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakePickingPorts fresh;
    c.prepare(fresh);
    auto subject = PickingCommands::make(fresh);
    EXPECT_EQ(subject->startPicking(c.fromMenuBar), c.answer);
    EXPECT_THAT(fresh.calls, ElementsAreArray(c.calls));
    EXPECT_THAT(fresh.logLines, ElementsAreArray(c.logLines));
  }
}

TEST_F(PickingCommandsTest, TheCannotStartAlertSaysTheEscapeKeyIsTaken) {
  ports.beginAnswer = make_unexpected(PickerStartError(HotkeyError{HotkeyError::Occupied{Hotkey::escape}}));
  commands->startPicking(false);
  ASSERT_EQ(ports.alerts.size(), 1u);
  EXPECT_EQ(ports.alerts[0].message, "picker.cannotStart.title");
  EXPECT_EQ(ports.alerts[0].informative, "picker.cannotStart.escapeTaken");
}

TEST_F(PickingCommandsTest, PickingAPinAgainSetsItAsReplacedAndTakesItBackWhenPickingCannotStart) {
  const PinID pin(Uuid::random());
  ports.connectedBrowsers = {700};
  ports.chromiumTarget = kChrome;
  EXPECT_TRUE(commands->repick(pin));
  EXPECT_EQ(ports.replacing, pin);
  EXPECT_THAT(ports.calls, ElementsAre("replacing set", "manager.hideForPicking", "selection.begin"));

  testing::FakePickingPorts refused;
  refused.accessibility = false;
  EXPECT_FALSE(PickingCommands::make(refused)->repick(pin));
  EXPECT_EQ(refused.replacing, std::nullopt);
  EXPECT_THAT(refused.calls, ElementsAre("replacing set", "manager.hideForPicking", "guide accessibility",
                                         "replacing cleared", "manager.restoreAfterPicking"));
}

// --- The adapter's callbacks ---

TEST_F(PickingCommandsTest, OnlyAConnectedChromiumFamilyWindowIsHandedToTheBrowser) {
  ports.connectedBrowsers = {700};
  const auto intercepts = commands->pickerHandlers().shouldInterceptChrome;
  const auto window = [](std::optional<std::string> bundle, std::int32_t pid) {
    return AppWindow(1, pid, std::move(bundle), "App", std::nullopt, Rect(0, 0, 100, 100), true);
  };
  EXPECT_TRUE(intercepts(window("com.google.Chrome", 700)));
  EXPECT_FALSE(intercepts(window("com.google.Chrome", 701)));     // not connected
  EXPECT_FALSE(intercepts(window("com.example.editor", 700)));    // not a browser
  EXPECT_FALSE(intercepts(window(std::nullopt, 700)));            // no bundle
}

TEST_F(PickingCommandsTest, AHandOffEndsTheOverlayThenStartsTheBrowserPickWhileTheBrowserRuns) {
  ports.applications[700] = kChrome;
  const auto handOff = commands->pickerHandlers().onChromeHandoff;
  handOff(AppWindow(1, 700, std::string("com.google.Chrome"), "Chrome", std::nullopt, Rect(0, 0, 9, 9), true));
  handOff(AppWindow(2, 999, std::string("com.google.Chrome"), "Chrome", std::nullopt, Rect(0, 0, 9, 9), true));
  EXPECT_THAT(ports.calls, ElementsAre("selection.end", "bridge.startPick 700", "selection.end"));
}

TEST_F(PickingCommandsTest, NewPinsGetThePinTipOrWaitToFreezeAndTheCallbacksGoQuietWithTheCommands) {
  const PinID pin(Uuid::random());
  const PinSpec spec(pin, Date{700000000}, "Pin", DisplaySpec(Point(0, 0), 1.0, Opacity::full, true),
                     PinContent(WebPinSpec{}));
  auto handlers = commands->pickerHandlers();
  handlers.onCapturePinCreated(spec);
  ASSERT_TRUE(ports.tipFrame);
  EXPECT_EQ(ports.tipFrame(), std::nullopt);  // no window yet
  ports.windowFrames[pin] = Rect(10, 20, 300, 200);
  EXPECT_EQ(ports.tipFrame(), (Rect(10, 20, 300, 200)));
  handlers.onPinCreatedForFreeze(spec);
  EXPECT_THAT(commands->pendingAutoFreeze(), ElementsAre(pin));

  commands.reset();
  EXPECT_EQ(ports.tipFrame(), std::nullopt);
  EXPECT_EQ(handlers.placement(Size{100, 100}), (Point{0, 0}));
  EXPECT_FALSE(handlers.shouldInterceptChrome(
      AppWindow(1, 700, std::string("com.google.Chrome"), "Chrome", std::nullopt, Rect(0, 0, 9, 9), true)));
}

TEST_F(PickingCommandsTest, ANewPinOpensInTheTopRightCornerOfThePointersScreenBelowThePinsThere) {
  ports.screens.push_back({Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1050), std::nullopt, 1});
  ports.pointer = {2000, 500};
  EXPECT_EQ(commands->initialOrigin(Size{200, 100}),
            InitialPinPlacement::origin(Size{200, 100},
                                        {{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875)},
                                         {Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1050)}},
                                        Point{2000, 500}, Rect(0, 0, 1440, 875), {}));
  EXPECT_GT(commands->initialOrigin(Size{200, 100}).x, 1440);
}

// --- Web pins ---

// The payload as the bridge decodes it from the extension's message, with one side replaced.
WebPickPayload decodedPick(std::string_view side, double length) {
  WebPickPayload pick;
  pick.url = "https://example.com/";
  pick.target.initialRectInViewport = Rect(0, 0, 10.4, 20.5);
  nlohmann::json payload;
  to_json(payload, pick);
  payload["target"]["initialRectInViewport"][std::string(side)] = length;
  const std::string text = nlohmann::json{{"type", "pinWebTarget"}, {"payload", payload}}.dump();
  auto message = BridgeInboundMessage::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  EXPECT_TRUE(message) << text;
  return std::get<BridgeInboundMessage::PinWebTarget>(message->value).payload;
}

WebPickPayload builtPick(Rect element, std::optional<double> zoom, std::optional<Rect> crop = std::nullopt) {
  WebPickPayload pick;
  pick.url = "https://example.com/";
  pick.target.initialRectInViewport = element;
  pick.target.cropOffsetInElement = crop;
  pick.initialZoom = zoom;
  return pick;
}

TEST_F(PickingCommandsTest, AWebPinsSizeIsThePicksRoundedRaisedAndLimitedSidesTimesItsZoom) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    WebPickPayload pick;
    Size size;
  };
  const std::vector<Case> cases{
      {"small element, zoom 1", builtPick(Rect(0, 0, 10.4, 20.5), 1.0), {48, 36}},
      {"small element, zoom 2 held to 1.5", builtPick(Rect(0, 0, 10.4, 20.5), 2.0), {72, 54}},
      {"zoom 5 placed for 1.5", builtPick(Rect(0, 0, 300, 200), 5.0), {450, 300}},
      {"zoom 0.1 held to 0.2", builtPick(Rect(0, 0, 300, 200), 0.1), {60, 40}},
      {"no zoom", builtPick(Rect(0, 0, 300.5, 200.4), std::nullopt), {301, 200}},
      {"zoom NaN", builtPick(Rect(0, 0, 300, 200), nan), {300, 200}},
      {"the crop wins over the element", builtPick(Rect(0, 0, 900, 900), 1.0, Rect(5, 5, 120, 80)), {120, 80}},
      {"width 1e12 from the bridge", decodedPick("width", 1e12), {16384, 36}},
      {"width 1e300 from the bridge", decodedPick("width", 1e300), {16384, 36}},
      {"height NaN", builtPick(Rect(0, 0, 300, nan), 1.0), {300, 36}},
      {"width +infinity", builtPick(Rect(0, 0, infinity, 200), 1.0), {48, 200}},
      {"width -infinity", builtPick(Rect(0, 0, -infinity, 200), 1.0), {48, 200}},
      {"huge width at zoom 1.5", builtPick(Rect(0, 0, 1e12, 20), 1.5), {16384 * 1.5, 54}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakePickingPorts fresh;
    auto subject = PickingCommands::make(fresh);
    EXPECT_EQ(PickingCommands::webPinSize(c.pick), c.size);
    subject->pinWebTarget(c.pick, BridgeClient{});
    ASSERT_EQ(fresh.webOrigins.size(), 1u);
    EXPECT_EQ(fresh.webOrigins[0], subject->initialOrigin(c.size));
    EXPECT_TRUE(std::isfinite(fresh.webOrigins[0].x) && std::isfinite(fresh.webOrigins[0].y));
  }
}

TEST_F(PickingCommandsTest, AWebPinNamesItsRunningBrowserAndMayWaitToFreeze) {
  ports.applications[700] = kChrome;
  ports.applications[800] = {.pid = 800, .bundleID = "com.google.Chrome", .localizedName = std::nullopt};
  WebPickPayload pick = builtPick(Rect(0, 0, 100, 100), 1.0);
  commands->pinWebTarget(pick, clientOf(700));
  EXPECT_EQ(ports.lastBrowserName, "Google Chrome");
  commands->pinWebTarget(pick, clientOf(999));  // not running
  EXPECT_EQ(ports.lastBrowserName, std::nullopt);
  commands->pinWebTarget(pick, clientOf(800));  // unnamed
  EXPECT_EQ(ports.lastBrowserName, std::nullopt);
  commands->pinWebTarget(pick, BridgeClient{});  // unknown process
  EXPECT_EQ(ports.lastBrowserName, std::nullopt);
  EXPECT_THAT(commands->pendingAutoFreeze(), IsEmpty());

  pick.freezeOnPin = true;
  commands->pinWebTarget(pick, BridgeClient{});
  EXPECT_EQ(commands->pendingAutoFreeze().size(), 1u);
}

// --- Hiding all pins and source commands ---

TEST_F(PickingCommandsTest, TogglingAllPinsTwiceRestoresTheWindowsAndTheCapture) {
  commands->toggleAllPins();
  EXPECT_TRUE(commands->pinsHidden());
  commands->toggleAllPins();
  EXPECT_FALSE(commands->pinsHidden());
  EXPECT_THAT(ports.calls, ElementsAre("presenter.setAllHidden 1", "setCapturePaused 1", "manager.pinsHidden 1",
                                       "presenter.setAllHidden 0", "setCapturePaused 0", "manager.pinsHidden 0"));
}

TEST_F(PickingCommandsTest, ChoosingAPinRevealsWebAndFrozenPinsAndBringsOtherSourcesForward) {
  const auto spec = [](PinContent content, bool frozen) {
    PinSpec made(PinID(Uuid::random()), Date{700000000}, "Pin", DisplaySpec(Point(0, 0), 1.0, Opacity::full, true),
                 std::move(content));
    if (frozen) made.frozen = FrozenSnapshot{Size{10, 10}, Date{700000000}};
    return made;
  };
  const PinSpec web = spec(PinContent(WebPinSpec{}), false);
  const PinSpec frozen = spec(PinContent(CaptureSpec{}), true);
  const PinSpec capture = spec(PinContent(CaptureSpec{}), false);
  for (const auto& s : {web, frozen, capture}) ports.specs.emplace(s.id, s);
  ports.windowFrames[capture.id] = Rect(100, 600, 300, 200);  // y up, on a 900 point high screen

  commands->selectPin(web.id);
  commands->selectPin(frozen.id);
  commands->selectPin(capture.id);
  commands->selectPin(PinID(Uuid::random()));  // unknown: its source, without a frame
  EXPECT_THAT(ports.calls,
              ElementsAre("presenter.reveal", "presenter.reveal", "bringSourceToFront", "bringSourceToFront"));
  EXPECT_THAT(ports.bringFrames, ElementsAre(Rect(100, 100, 300, 200), std::nullopt));

  ports.screens.clear();  // no screen: no frame
  commands->expandOrBringSource(capture.id);
  EXPECT_EQ(ports.bringFrames.back(), std::nullopt);
}

// --- Pinches ---

class PinchTest : public PickingCommandsTest {
 protected:
  void SetUp() override {
    ports.windowFrames[pin] = Rect(100, 600, 300, 200);
    ports.gestureWindows[pin] = Rect(100, 600, 300, 200);
    commands->startMagnifyInterceptionIfNeeded();
    ASSERT_TRUE(ports.magnifyHandler);
  }
  PointerDecision offer(GesturePhase phase, Point topLeft) {
    return ports.magnifyHandler(MagnifyGesture{topLeft, 0.1, phase});
  }
  PinID pin{Uuid::random()};
  const Point overPin{200, 200};  // top-left coordinates: y 700 up
  const Point outside{800, 800};
};

TEST_F(PinchTest, APinchBegunOutsideEveryPinPassesThroughEvenOverAPinLater) {
  EXPECT_EQ(offer(GesturePhase::began, outside), PointerDecision::passThrough);
  EXPECT_EQ(offer(GesturePhase::changed, overPin), PointerDecision::passThrough);
  EXPECT_EQ(offer(GesturePhase::ended, overPin), PointerDecision::passThrough);
  EXPECT_THAT(ports.magnified, IsEmpty());
}

TEST_F(PinchTest, APinchOverAPinIsConsumedUntilItEndsOrThePinCloses) {
  EXPECT_EQ(offer(GesturePhase::began, overPin), PointerDecision::consume);
  EXPECT_EQ(ports.gestureQueries.back(), (Point{200, 700}));
  EXPECT_EQ(offer(GesturePhase::changed, outside), PointerDecision::consume);
  EXPECT_EQ(offer(GesturePhase::ended, outside), PointerDecision::consume);
  EXPECT_FALSE(commands->magnifyTarget());
  EXPECT_EQ(ports.magnified.size(), 3u);

  EXPECT_EQ(offer(GesturePhase::began, overPin), PointerDecision::consume);
  ports.windowFrames.erase(pin);  // the pin closes mid-gesture
  EXPECT_EQ(offer(GesturePhase::changed, overPin), PointerDecision::passThrough);
  EXPECT_EQ(offer(GesturePhase::ended, overPin), PointerDecision::passThrough);
}

TEST_F(PickingCommandsTest, ThePinchInterceptionStartsOnceAPinWindowExistsAndRetriesAfterARefusal) {
  commands->startMagnifyInterceptionIfNeeded();
  EXPECT_THAT(ports.calls, IsEmpty());  // no pin window yet
  ports.windowFrames[PinID(Uuid::random())] = Rect(0, 0, 10, 10);
  ports.magnifyAvailable = false;
  commands->startMagnifyInterceptionIfNeeded();
  ports.magnifyAvailable = true;
  commands->startMagnifyInterceptionIfNeeded();
  commands->startMagnifyInterceptionIfNeeded();
  ports.windowFrames.clear();
  commands->startMagnifyInterceptionIfNeeded();
  EXPECT_THAT(ports.calls, ElementsAre("magnify.begin", "magnify.begin"));

  commands.reset();  // the handler answers for nobody
  EXPECT_EQ(ports.magnifyHandler(MagnifyGesture{{1, 1}, 0.1, GesturePhase::began}), PointerDecision::passThrough);
}

}  // namespace
}  // namespace zelvora
