// The composition over the simulated desktop: its switches, what it builds with and without a stage
// and an occlusion switch, the hiding capabilities it derives, the verbose wrappers, and a pin made
// end to end through the coordinator over its adapters.
// g++ 12 takes asio's recycling allocator of coroutine frames for a mismatched delete; each frame
// is allocated and freed by the same awaitable_frame_base operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "Zelvora/Composition.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PinCore/testing/FakeInputPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "PinEngine/PinRuntime.hpp"
#include "PinEngine/PinStore.hpp"
#include "PinSystem/AccessibilityElementTree.hpp"
#include "PinSystem/SkyLightOcclusionSwitch.hpp"
#include "Platform/Desktop/sim/SimScreenCapture.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Desktop/testing/SimServiceFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Zelvora/LogFile.hpp"
#include "Zelvora/LoggingCaptureProvider.hpp"
#include "Zelvora/LoggingElementTree.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::int32_t kOwnPID = 1;
constexpr std::int32_t kNotesPID = 501;

const CapabilityStatus kAvailable = CapabilityStatus::available();
const CapabilityStatus kUnsupported = CapabilityStatus::unavailable(UnavailableReason::systemUnsupported());
const CapabilityStatus kNoAccessibility =
    CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::accessibility));
const CapabilityStatus kNoScreenRecording =
    CapabilityStatus::unavailable(UnavailableReason::permissionMissing(Permission::screenRecording));

// An environment of the given variables only.
EnvironmentLookup environmentOf(std::shared_ptr<std::map<std::string, std::string>> variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    const auto found = variables->find(std::string(name));
    if (found == variables->end()) return std::nullopt;
    return found->second;
  };
}

PixelImage filled(int width, int height, std::uint8_t blue) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    auto row = image.row(y);
    for (int x = 0; x < width; ++x) row[x * 4] = blue, row[x * 4 + 1] = 0x40, row[x * 4 + 2] = 0x80, row[x * 4 + 3] = 255;
  }
  return image;
}

TEST(CompositionSwitchesTest, OnlyTheOneExactValueOfAVariableOverridesThePreference) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
    bool takeOverPreference;
    bool retinaPreference;
    bool takeOver;
    std::uint32_t scale;
  };
  const Case cases[] = {
      {"takeover 1 cannot turn an off preference on", {{"PIN_TAKEOVER_HIDING", "1"}}, false, false, false, 1},
      {"takeover 0 turns an on preference off", {{"PIN_TAKEOVER_HIDING", "0"}}, true, false, false, 1},
      {"takeover false leaves the preference", {{"PIN_TAKEOVER_HIDING", "false"}}, true, false, true, 1},
      {"takeover 0 with a blank leaves the preference", {{"PIN_TAKEOVER_HIDING", "0 "}}, true, false, true, 1},
      {"retina 1 over a plain preference", {{"PIN_VIRTUAL_DISPLAY_RETINA", "1"}}, true, false, true, 2},
      {"retina 0 leaves a plain preference", {{"PIN_VIRTUAL_DISPLAY_RETINA", "0"}}, true, false, true, 1},
      {"retina 0 leaves a retina preference", {{"PIN_VIRTUAL_DISPLAY_RETINA", "0"}}, true, true, true, 2},
      {"nothing set: the preferences", {}, false, true, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppPreferences preferences(foundation::UserDefaults::inMemory());
    preferences.setTakeOverSystemHiding(c.takeOverPreference);
    preferences.setVirtualDisplayRetina(c.retinaPreference);
    const CompositionSwitches switches(environmentOf(std::make_shared<std::map<std::string, std::string>>(c.variables)),
                                       preferences);
    EXPECT_EQ(switches.takeOverSystemHiding(), c.takeOver);
    EXPECT_EQ(switches.virtualDisplayPixelScale(), c.scale);
  }
}

TEST(CompositionSwitchesTest, KeepCoveredDrawingIsTurnedOffOnlyByZero) {
  AppPreferences preferences(foundation::UserDefaults::inMemory());
  auto variables = std::make_shared<std::map<std::string, std::string>>();
  const CompositionSwitches switches(environmentOf(variables), preferences);
  EXPECT_TRUE(switches.keepCoveredSourcesDrawing());
  (*variables)["PIN_KEEP_COVERED_DRAWING"] = "no";
  EXPECT_TRUE(switches.keepCoveredSourcesDrawing());
  (*variables)["PIN_KEEP_COVERED_DRAWING"] = "0";
  EXPECT_FALSE(switches.keepCoveredSourcesDrawing());
}

TEST(CompositionSwitchesTest, ThePixelScaleIsReadAgainAtEveryCall) {
  AppPreferences preferences(foundation::UserDefaults::inMemory());
  auto variables = std::make_shared<std::map<std::string, std::string>>();
  const CompositionSwitches switches(environmentOf(variables), preferences);
  EXPECT_EQ(switches.virtualDisplayPixelScale(), 1u);
  preferences.setVirtualDisplayRetina(true);
  EXPECT_EQ(switches.virtualDisplayPixelScale(), 2u) << "the preference changed since";
  preferences.setVirtualDisplayRetina(false);
  (*variables)["PIN_VIRTUAL_DISPLAY_RETINA"] = "1";
  EXPECT_EQ(switches.virtualDisplayPixelScale(), 2u) << "the variable has the first word";
}

class CompositionTest : public ::testing::Test {
 protected:
  CompositionTest() {
    sim.addDisplay({.bounds = {0, 0, 1440, 900}, .scale = 1});
    sim.addApp({.pid = kNotesPID, .bundleID = "com.example.notes", .name = "Notes"});
    notes = sim.openWindow({.owner = kNotesPID, .bounds = {100, 120, 400, 300}, .title = "Draft"});
    sim.draw(notes, filled(400, 300, 0x20));
    (*variables)["PIN_DATA_DIR"] = data.path().string();
  }
  ~CompositionTest() override {
    if (coordinator) {
      testing::runInTest(env, coordinator->shutdown());
      coordinator.reset();
    }
    composition.reset();
    env.runUntilIdle();
  }

  // Everything of the simulated desktop; without a stage when the desktop cannot make displays.
  DesktopInterfaces desktopWith(bool stage) {
    return DesktopInterfaces{.windowServer = sim, .displays = sim, .accessibility = sim, .workspace = sim,
                             .screenCapture = capture, .privacyAccess = sim, .hotKeys = sim, .eventTaps = sim,
                             .virtualDisplays = stage ? &sim : nullptr, .displayRegistry = sim, .applications = sim,
                             .browserAutomation = sim, .accessibilityObservers = sim, .eventMonitors = sim,
                             .cursor = sim, .windowServerLibraries = sim, .defaultsSuites = sim};
  }

  void compose(bool stage, const DebugLog& debugLog) {
    composition = Composition::make(env, desktopWith(stage), preferences, environmentOf(variables), hotkeys,
                                    debugLog, EngineLog(foundation::SystemLog(false)));
  }

  // The capability table as the launch probe leaves it, with the given element-tree entry.
  static CapabilityTable probed(std::optional<CapabilityStatus> elementTree) {
    CapabilityTable table;
    table.set(Capability::shareFreeCapture, kNoScreenRecording);
    if (elementTree) table.set(Capability::elementTree, *elementTree);
    return table;
  }

  void expectHiding(const CapabilityTable& table, CapabilityStatus status) {
    EXPECT_EQ(table[Capability::hideSource], status);
    EXPECT_EQ(table[Capability::takeOverSystemHiding], status);
  }

  AppWindow notesWindow() { return composition->windows()->describe(notes).value(); }

  // Runs the call as a task, giving the stage time to bring up its displays; whether it finished.
  bool runWithTime(runtime::Async<void> call) {
    auto finished = std::make_shared<bool>(false);
    runtime::TaskBody body = [finished, call = std::move(call)]() mutable -> runtime::Async<void> {
      co_await std::move(call);
      *finished = true;
    };
    runtime::spawn(env, env.mainActor(), "composition call", std::move(body));
    env.advance(10s);
    return *finished;
  }

  testing::TemporaryFolder data;
  testing::TemporaryFolder logs;
  runtime::TestEnv env;
  desktop::Sim sim{kOwnPID};
  desktop::SimFaults faults{sim};
  desktop::SimServiceFaults serviceFaults{sim};
  desktop::SimScreenCapture capture{sim, env};
  std::vector<std::string> standardError;
  LogFile logFile{logs.path(), LogFile::standardMaxBytes, LogFile::standardMaxFiles, env,
                  LogFile::Options{[this](std::string_view line) { standardError.emplace_back(line); }, "UTC"}};
  DebugLog quiet{false, logFile, env};
  DebugLog verbose{true, logFile, env};
  AppPreferences preferences{foundation::UserDefaults::inMemory()};
  std::shared_ptr<std::map<std::string, std::string>> variables = std::make_shared<std::map<std::string, std::string>>();
  std::shared_ptr<testing::FakeHotkeyRegistry> hotkeys = std::make_shared<testing::FakeHotkeyRegistry>(env);
  std::unique_ptr<Composition> composition;
  std::shared_ptr<PinCoordinator> coordinator;
  desktop::WindowNumber notes = 0;
};

TEST_F(CompositionTest, WithoutAStageThereIsNoSourceHidingAndBothHidingEntriesAreUnsupported) {
  compose(false, quiet);
  EXPECT_FALSE(composition->hasStage());
  EXPECT_FALSE(composition->hiding());
  EXPECT_FALSE(composition->hidingPort());
  EXPECT_TRUE(fs::is_empty(data.path())) << "no hidden-window store was opened";

  for (const bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    faults.setTrusted(trusted);
    CapabilityTable table = probed(trusted ? kAvailable : kNoAccessibility);
    composition->applyBuildCapabilities(table);
    expectHiding(table, kUnsupported);
    faults.setTrusted(!trusted);
    expectHiding(composition->pinCapabilities(table), kUnsupported);
  }
}

TEST_F(CompositionTest, WithAStageTheHidingEntriesFollowTheElementTreesAccessibilityEntry) {
  compose(true, quiet);
  ASSERT_TRUE(composition->hasStage());
  EXPECT_TRUE(composition->hiding());
  EXPECT_TRUE(composition->hidingPort());
  struct Case {
    const char* what;
    std::optional<CapabilityStatus> elementTree;
    CapabilityStatus hiding;
  };
  const Case cases[] = {
      {"Accessibility missing", kNoAccessibility, kNoAccessibility},
      {"available", kAvailable, kAvailable},
      {"degraded", CapabilityStatus::degraded(DegradedReason::snapshotOnly), kAvailable},
      {"unsupported", kUnsupported, kAvailable},
      {"screen recording missing", kNoScreenRecording, kAvailable},
      {"never probed", std::nullopt, kAvailable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CapabilityTable table = probed(c.elementTree);
    composition->applyBuildCapabilities(table);
    expectHiding(table, c.hiding);
    EXPECT_EQ(table[Capability::shareFreeCapture], kNoScreenRecording) << "no other entry is touched";
    EXPECT_EQ(table.statuses().count(Capability::elementTree), c.elementTree ? 1u : 0u);
  }
}

TEST_F(CompositionTest, GrantingAccessibilityMakesHidingAvailableAtTheNextReadWithoutAProbe) {
  faults.setTrusted(false);
  compose(true, quiet);
  CapabilityTable stored = probed(kNoAccessibility);
  composition->applyBuildCapabilities(stored);
  expectHiding(composition->pinCapabilities(stored), kNoAccessibility);

  faults.setTrusted(true);
  const CapabilityTable read = composition->pinCapabilities(stored);
  EXPECT_EQ(read[Capability::elementTree], kAvailable);
  expectHiding(read, kAvailable);
  expectHiding(stored, kAvailable);
  EXPECT_EQ(read[Capability::shareFreeCapture], kNoScreenRecording) << "screen recording is not refreshed here";

  faults.setTrusted(false);
  // And back when trust is withdrawn.
  expectHiding(composition->pinCapabilities(stored), kNoAccessibility);
}

TEST_F(CompositionTest, TheCoveredSourceKeeperExistsOnlyWithTheOcclusionSwitch) {
  compose(true, quiet);
  EXPECT_FALSE(composition->coveredSources());
  EXPECT_FALSE(composition->coveredSourcesPort());
  composition.reset();

  serviceFaults.addLibrary(std::string(SkyLightOcclusionSwitch::kGraphicsLibrary),
                           {std::string(SkyLightOcclusionSwitch::kMainConnectionSymbol)});
  serviceFaults.addLibrary(std::string(SkyLightOcclusionSwitch::kWindowServerLibrary),
                           {std::string(SkyLightOcclusionSwitch::kEnableSymbol)});
  for (const bool keepDrawing : {true, false}) {
    SCOPED_TRACE(keepDrawing ? "keeps drawing" : "PIN_KEEP_COVERED_DRAWING=0");
    (*variables)["PIN_KEEP_COVERED_DRAWING"] = keepDrawing ? "1" : "0";
    compose(true, quiet);
    ASSERT_TRUE(composition->coveredSources());
    ASSERT_TRUE(composition->coveredSourcesPort());
    EXPECT_EQ(composition->coveredSourcesPort()->isEnabled(), keepDrawing);
    composition.reset();
  }
}

TEST_F(CompositionTest, QuietTheEngineGetsThePlainTreeAndProviderAndNoLine) {
  compose(true, quiet);
  const EngineServices& services = composition->services();
  EXPECT_TRUE(std::dynamic_pointer_cast<AccessibilityElementTree>(services.elements));
  EXPECT_EQ(dynamic_cast<void*>(services.webElements.get()), dynamic_cast<void*>(composition->elements().get()));
  EXPECT_EQ(services.capture, composition->captureProvider());
  EXPECT_EQ(services.windows, composition->windows());
  EXPECT_TRUE(services.textRecognizer);

  ElementFingerprint button;
  button.role = "AXButton";
  testing::runInTest(env, services.elements->find(button, AppWindow(42, kNotesPID, std::nullopt, "Notes", std::nullopt,
                                                                     Rect(0, 0, 10, 10), true)));
  env.runUntilIdle();
  EXPECT_TRUE(standardError.empty());
}

TEST_F(CompositionTest, VerboseTheEngineGetsTheWrappersAndSourceHidingThePlainProvider) {
  compose(true, verbose);
  const EngineServices& services = composition->services();
  const auto tree = std::dynamic_pointer_cast<LoggingElementTree>(services.elements);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(std::dynamic_pointer_cast<AccessibilityElementTree>(tree->inner()));
  EXPECT_EQ(dynamic_cast<void*>(services.webElements.get()), dynamic_cast<void*>(tree.get()))
      << "the picker's tree, the engine's tree and the web-element locator are one object";
  EXPECT_EQ(composition->elements(), services.elements);
  const auto loggingCapture = std::dynamic_pointer_cast<LoggingCaptureProvider>(services.capture);
  ASSERT_TRUE(loggingCapture);
  EXPECT_EQ(loggingCapture->inner(), composition->captureProvider());

  ElementFingerprint button;
  button.role = "AXButton";
  testing::runInTest(env, services.elements->find(button, AppWindow(42, kNotesPID, std::nullopt, "Notes", std::nullopt,
                                                                     Rect(0, 0, 10, 10), true)));
  env.runUntilIdle();
  EXPECT_EQ(standardError, std::vector<std::string>{"[pin] find AXButton#- in window 42 → nil"});

  // A start refused for screen recording: the line, and the caller still gets the denial.
  capture.setPermission(false);
  auto refused = testing::runInTest(env, services.capture->startCapture(notesWindow(), Rect(0, 0, 40, 30),
                                                                        RefreshMode::live));
  ASSERT_TRUE(refused && !refused->has_value());
  EXPECT_TRUE(refused->error().isScreenRecordingDenied());
  env.runUntilIdle();
  ASSERT_EQ(standardError.size(), 2u);
  EXPECT_EQ(standardError[1],
            "[pin] startCapture FAILED window=" + std::to_string(notes) +
                " region=(0.0, 0.0, 40.0, 30.0) error=screenRecordingDenied");
  capture.setPermission(true);

  // A source hidden on the stage is announced to the composition's own provider.
  const PinID pin(*Uuid::parse("00000000-0000-4000-8000-000000000001"));
  ASSERT_TRUE(runWithTime(composition->hidingPort()->bindPin(pin, notesWindow(), true)));
  EXPECT_TRUE(composition->captureProvider()->isOnStage(notes));
  EXPECT_TRUE(runWithTime(composition->hidingPort()->restoreAllAndStop()));
  EXPECT_FALSE(composition->captureProvider()->isOnStage(notes));
}

TEST_F(CompositionTest, ASimWindowIsPinnedEndToEndThroughTheCoordinator) {
  compose(true, quiet);
  PinStore store(PinStore::defaultURL(EngineDataFolder{data.path()}), [] { return runtime::WallTime{}; });
  coordinator = PinCoordinator::make(
      env, PinCoordinator::Setup{composition->services(), std::move(store), PinRuntime::factory(env),
                                 EngineLog(foundation::SystemLog(false)), std::nullopt, std::nullopt,
                                 composition->hidingPort(), composition->coveredSourcesPort()});
  coordinator->readSavedArchive();
  std::vector<CapturedFrame> frames;
  coordinator->onEvent = [&frames](const PinEvent& event) {
    if (const auto* frame = std::get_if<PinEvent::Frame>(&event.value)) frames.push_back(frame->frame);
  };
  coordinator->restoreSaved();

  const PickResult pick{notesWindow(), TargetSpec::fixedRegion(Rect(10, 20, 100, 50)), "Notes region", std::nullopt,
                        Rect(110, 140, 100, 50)};
  const PinSpec made = coordinator->pin(pick, Point(600, 400));
  EXPECT_TRUE(coordinator->spec(made.id));
  env.advance(3s);
  ASSERT_FALSE(frames.empty()) << "no frame arrived";
  EXPECT_EQ(frames.back().region, Rect(10, 20, 100, 50));
  const ImageRef image = frames.back().makeImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->row(0)[0], 0x20) << "the window's own pixels";
}

}  // namespace
}  // namespace zelvora
