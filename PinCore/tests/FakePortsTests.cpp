// How the fake ports are used: one short example each.
#include <gtest/gtest.h>

#include "PinCore/EngineServices.hpp"
#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeInputPorts.hpp"
#include "PinCore/testing/FakeStagePorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"

namespace zelvora::testing {
namespace {

using namespace std::chrono_literals;

const AppWindow notes(7, 100, std::string("com.example.notes"), "Notes", std::string("Shopping"),
                      Rect(100, 100, 800, 600), true);
const AppWindow mail(9, 200, std::string("com.example.mail"), "Mail", std::nullopt, Rect(0, 0, 400, 300), false);

CapturedFrame frameAt(double timestamp) {
  auto image = std::make_shared<const PixelImage>(PixelImage(2, 2));
  return CapturedFrame(image, Rect(0, 0, 2, 2), timestamp, std::nullopt);
}

struct FakePortsTests : ::testing::Test {
  runtime::TestEnv env;
};

TEST_F(FakePortsTests, windowDirectoryAnswersFromTheWindowsItShows) {
  FakeWindowDirectory directory(env);
  directory.show({notes, mail});
  EXPECT_EQ(runInTest(env, directory.windows()), (std::vector<AppWindow>{notes, mail}));
  EXPECT_EQ(runInTest(env, directory.window(9)).value(), mail);
  EXPECT_EQ(runInTest(env, directory.windowAt(Point{50, 50})).value(), std::nullopt)
      << "an off-screen window is never under the pointer";
  EXPECT_EQ(directory.onWindow.calls(), (std::vector<std::tuple<std::uint32_t>>{{9}}));
}

TEST_F(FakePortsTests, elementTreeRecordsReleasedHandles) {
  FakeElementTree elements(env);
  elements.onFrame.answer(Rect(1, 2, 3, 4));
  EXPECT_EQ(runInTest(env, elements.frame(ElementHandle{5})).value(), Rect(1, 2, 3, 4));
  EXPECT_TRUE(runInTest(env, elements.release(ElementHandle{5})));
  EXPECT_TRUE(runInTest(env, elements.release(ElementHandle{8})));
  EXPECT_EQ(elements.releasedHandles(), (std::vector<ElementHandle>{{5}, {8}}));
}

TEST_F(FakePortsTests, captureStreamsKeepOnlyTheNewestFrameAndEndOnStop) {
  FakeCaptureProvider capture(env);
  auto started = runInTest(env, capture.startCapture(notes, Rect(0, 0, 100, 100)));
  ASSERT_TRUE(started && *started);
  EXPECT_EQ(std::get<2>(capture.onStartCapture.calls().at(0)), RefreshMode::periodic);
  const CaptureStreamRef stream = **started;
  const auto fake = capture.streams().at(0);

  for (double timestamp : {1.0, 2.0, 3.0}) fake->produce(frameAt(timestamp));
  auto frame = runInTest(env, stream->frames().next());
  ASSERT_TRUE(frame && *frame);
  EXPECT_EQ((*frame)->timestamp, 3.0);

  auto waiting = startInTest(env, stream->sourceVisibility().next());
  env.runUntilIdle();
  EXPECT_FALSE(*waiting);
  EXPECT_TRUE(runInTest(env, stream->stop()));
  ASSERT_TRUE(*waiting);
  EXPECT_EQ((*waiting)->error(), runtime::ReceiveError::closed);
  EXPECT_TRUE(fake->isStopped());
}

TEST_F(FakePortsTests, captureStartsCanBeRefusedOrHeld) {
  FakeCaptureProvider capture(env);
  capture.refuse(CaptureFailure{CaptureStartError::screenRecordingDenied});
  auto refused = runInTest(env, capture.startCapture(notes, Rect(0, 0, 10, 10), RefreshMode::live));
  ASSERT_TRUE(refused && !*refused);
  EXPECT_TRUE(refused->error().isScreenRecordingDenied());

  capture.onStartCapture.hold();
  auto pending = startInTest(env, capture.startCapture(notes, Rect(0, 0, 10, 10)));
  env.runUntilIdle();
  EXPECT_EQ(capture.onStartCapture.pendingCount(), 1u);
  capture.onStartCapture.complete(unexpected(CaptureFailure{CaptureError::displayNotFound}));
  env.runUntilIdle();
  ASSERT_TRUE(*pending);
  EXPECT_FALSE((*pending)->error().isScreenRecordingDenied());
}

TEST_F(FakePortsTests, stageLeasesSlotsAndRefusesWhatCannotFit) {
  FakeOffscreenStage stage(env);
  auto tooSmall = runInTest(env, stage.reserve(Size{0, 100}));
  ASSERT_TRUE(tooSmall);
  EXPECT_EQ(*tooSmall, unexpected(StageError::windowTooLarge));
  auto slot = runInTest(env, stage.reserve(Size{800, 600}));
  ASSERT_TRUE(slot && *slot);
  EXPECT_TRUE((*slot)->holds(Rect((*slot)->windowOrigin(), Size{800, 600})));
  EXPECT_EQ(runInTest(env, stage.slots()), (std::vector<StageSlot>{**slot}));
  EXPECT_TRUE(runInTest(env, stage.release(**slot)));
  EXPECT_EQ(runInTest(env, stage.slots()), (std::vector<StageSlot>{}));
}

TEST_F(FakePortsTests, workspaceObserverDeliversEmittedEventsInOrder) {
  FakeWorkspaceObserver workspace(env);
  workspace.emit(WorkspaceEvent{WorkspaceEvent::AppHidden{100}});
  workspace.emit(WorkspaceEvent{WorkspaceEvent::AppTerminated{100}});
  auto first = runInTest(env, workspace.events().next());
  auto second = runInTest(env, workspace.events().next());
  EXPECT_EQ(**first, (WorkspaceEvent{WorkspaceEvent::AppHidden{100}}));
  EXPECT_EQ(**second, (WorkspaceEvent{WorkspaceEvent::AppTerminated{100}}));
  EXPECT_TRUE(runInTest(env, workspace.stop()));
  EXPECT_FALSE(workspace.emit(WorkspaceEvent{WorkspaceEvent::AppHidden{1}}));
}

TEST_F(FakePortsTests, hotkeysFireOnTheMainActorUntilCancelledAndUnregisterOnce) {
  FakeHotkeyRegistry hotkeys(env);
  const Hotkey hotkey = Hotkey::startPicking;
  int presses = 0;
  bool onMainActor = false;
  auto registered = hotkeys.registerHotkey(hotkey, [&] {
    ++presses;
    onMainActor = runtime::isCurrent(env.mainActor());
  });
  ASSERT_TRUE(registered);
  hotkeys.press(hotkey);
  env.runUntilIdle();
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(onMainActor);

  (*registered)->cancel();
  hotkeys.press(hotkey);
  registered->reset();
  env.runUntilIdle();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(hotkeys.unregisteredCount(), 1u);

  hotkeys.onRegister.answer(unexpected(HotkeyError{HotkeyError::Occupied{hotkey}}));
  EXPECT_EQ(hotkeys.registerHotkey(hotkey, [] {}), unexpected(HotkeyError{HotkeyError::Occupied{hotkey}}));
}

TEST_F(FakePortsTests, aHeldHotkeyIsOccupiedUntilItsRegistrationEnds) {
  FakeHotkeyRegistry hotkeys(env);
  const Hotkey hotkey = Hotkey::escapeKey;
  auto first = hotkeys.registerHotkey(hotkey, [] {});
  ASSERT_TRUE(first);
  EXPECT_EQ(hotkeys.registerHotkey(hotkey, [] {}), unexpected(HotkeyError{HotkeyError::Occupied{hotkey}}));

  // Freed before cancel() returns, with nothing run in between; letting go frees it the same way.
  (*first)->cancel();
  auto second = hotkeys.registerHotkey(hotkey, [] {});
  ASSERT_TRUE(second);
  second->reset();
  EXPECT_TRUE(hotkeys.registerHotkey(hotkey, [] {}));
  EXPECT_EQ(hotkeys.unregisteredCount(), 3u);
}

TEST_F(FakePortsTests, interceptorsOfferEventsToActiveHandlers) {
  FakePointerInterceptor pointer(env);
  auto registration = pointer.begin([](const PointerEvent& event) {
    return std::holds_alternative<PointerEvent::Down>(event.value) ? PointerDecision::consume
                                                                   : PointerDecision::passThrough;
  });
  ASSERT_TRUE(registration);
  pointer.interception.offer(PointerEvent{PointerEvent::Moved{Point{1, 1}}});
  pointer.interception.offer(PointerEvent{PointerEvent::Down{Point{1, 1}}});
  env.runUntilIdle();
  EXPECT_EQ(pointer.interception.decisions(),
            (std::vector<PointerDecision>{PointerDecision::passThrough, PointerDecision::consume}));
  registration->reset();
  env.runUntilIdle();
  EXPECT_EQ(pointer.interception.endedCount(), 1u);

  FakeMagnifyInterceptor magnify(env);
  magnify.interception.onBegin.answer(unexpected(PointerInterceptionError::tapUnavailable));
  EXPECT_FALSE(magnify.begin([](const MagnifyGesture&) { return PointerDecision::consume; }));
}

TEST_F(FakePortsTests, manipulatorMovesWindowsWhereAskedUnlessToldOtherwise) {
  FakeWindowManipulator manipulator(env);
  EXPECT_EQ(runInTest(env, manipulator.move(notes, Point{2000, 40})).value(), Rect(2000, 40, 800, 600));
  manipulator.onMove.answerNext(std::nullopt);
  EXPECT_EQ(runInTest(env, manipulator.move(notes, Point{0, 0})).value(), std::nullopt);
  manipulator.onActivate.takeTime(500ms);
  EXPECT_FALSE(runInTest(env, manipulator.activate(notes))) << "still taking its time";
  env.advance(500ms);
  EXPECT_EQ(manipulator.onActivate.callCount(), 1u);
}

TEST_F(FakePortsTests, engineServicesBundleTheFakes) {
  auto directory = std::make_shared<FakeWindowDirectory>(env);
  auto recognizer = std::make_shared<FakeTextRecognizer>(env);
  recognizer->onRecognize.answer({RecognizedText{"Total", Rect(0, 0, 50, 10)}});
  const EngineServices services(directory, std::make_shared<FakeElementTree>(env),
                                std::make_shared<FakeCaptureProvider>(env), recognizer);
  EXPECT_EQ(services.webElements, nullptr);
  auto lines = runInTest(env, services.textRecognizer->recognize(frameAt(0), Rect(0, 0, 2, 2)));
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->at(0).text, "Total");
}

TEST_F(FakePortsTests, synchronousFakesAnswerWhatTheyAreTold) {
  FakeWindowVisibility visibility;
  visibility.onIsUnobscured.answerNext(false);
  EXPECT_FALSE(visibility.isUnobscured(7));
  EXPECT_TRUE(visibility.isUnobscured(7));

  FakeOcclusionSwitch occlusion;
  EXPECT_TRUE(occlusion.setNotificationsEnabled(false, 7));
  EXPECT_EQ(occlusion.onSetNotificationsEnabled.calls(), (std::vector<std::tuple<bool, std::uint32_t>>{{false, 7}}));

  FakeCapabilityProbe probe(env);
  probe.onProbe.answer(CapabilityTable({{Capability::shareFreeCapture, CapabilityStatus::available()}}));
  EXPECT_EQ(runInTest(env, probe.probe())->operator[](Capability::shareFreeCapture), CapabilityStatus::available());
}

}  // namespace
}  // namespace zelvora::testing
