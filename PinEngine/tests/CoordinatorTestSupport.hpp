// What the coordinator tests share: a test environment, fake ports and fake runtimes, real stores
// in a folder of the test's own, a captured log, and helpers to make picks and windows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PinCore/testing/FakeCapture.hpp"
#include "PinCore/testing/FakeElementPorts.hpp"
#include "PinCore/testing/FakeWindowPorts.hpp"
#include "PinCore/testing/RunInTest.hpp"
#include "PinEngine/PinCoordinator.hpp"
#include "PinEngine/testing/FakePinRuntime.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::testing {

inline AppWindow sourceWindow(std::uint32_t id, std::string title = "Report") {
  return AppWindow(id, 400 + static_cast<std::int32_t>(id), std::string("com.example.editor"), "Editor",
                   std::move(title), Rect(100, 100, 800, 600), true);
}

inline ElementFingerprint buttonFingerprint() {
  ElementFingerprint fingerprint;
  fingerprint.role = "AXButton";
  fingerprint.label = "Send";
  fingerprint.frameInWindow = Rect(10, 20, 80, 24);
  return fingerprint;
}

inline PickResult regionPick(std::uint32_t windowID, std::string title = "Editor region") {
  return PickResult{sourceWindow(windowID), TargetSpec::fixedRegion(Rect(10, 10, 200, 100)), std::move(title),
                    std::nullopt, Rect(110, 110, 200, 100)};
}

inline PickResult elementPick(std::uint32_t windowID, ElementHandle handle) {
  return PickResult{sourceWindow(windowID), TargetSpec::element(buttonFingerprint()), "Editor · Send", handle,
                    Rect(110, 120, 80, 24)};
}

inline std::vector<PinID> idsOf(const std::vector<PinSpec>& specs) {
  std::vector<PinID> ids;
  for (const PinSpec& spec : specs) ids.push_back(spec.id);
  return ids;
}

class CoordinatorTest : public StoreFolderTest {
 protected:
  void TearDown() override {
    if (coordinator) {
      runInTest(env, coordinator->shutdown());
      coordinator.reset();
    }
    env.runUntilIdle();
    StoreFolderTest::TearDown();
  }

  fs::path archive() const { return folder() / "pins.json"; }
  PinStore pinStore() const { return PinStore(archive(), clock_.clock()); }

  // A coordinator on the test's folder with the archive read, as the shell makes it.
  std::shared_ptr<PinCoordinator> makeCoordinator(bool readArchive = true) {
    auto made = PinCoordinator::make(env, PinCoordinator::Setup{services(), pinStore(), runtimes.factory(),
                                                                EngineLog(log.log), std::nullopt, std::nullopt,
                                                                hiding, coveredSources});
    if (readArchive) made->readSavedArchive();
    made->onEvent = [this](const PinEvent& event) { events.push_back(event); };
    made->onSpecsChanged = [this](const std::vector<PinSpec>& specs) { specsChanges.push_back(specs); };
    made->onPersistError = [this](const StoreError& error) { persistErrors.push_back(error); };
    return made;
  }

  EngineServices services() { return EngineServices(windows, elements, capture, nullptr, webElements); }

  std::vector<PinState> statesOf(const PinID& id) const {
    std::vector<PinState> states;
    for (const PinEvent& event : events) {
      if (const auto* state = std::get_if<PinEvent::State>(&event.value); state && event.pinID == id) {
        states.push_back(state->state);
      }
    }
    return states;
  }

  runtime::TestEnv env;
  std::shared_ptr<FakeWindowDirectory> windows = std::make_shared<FakeWindowDirectory>(env);
  std::shared_ptr<FakeElementTree> elements = std::make_shared<FakeElementTree>(env);
  std::shared_ptr<FakeCaptureProvider> capture = std::make_shared<FakeCaptureProvider>(env);
  std::shared_ptr<FakeWebElementLocator> webElements = std::make_shared<FakeWebElementLocator>(env);
  ManualWallClock clock_;
  CapturedLog log;
  FakePinRuntimes runtimes{env};
  // Set before makeCoordinator() to give the coordinator source hiding or a covered-source keeper.
  std::shared_ptr<SourceHidingPort> hiding;
  std::shared_ptr<CoveredSourceKeeping> coveredSources;
  std::vector<PinEvent> events;
  std::vector<std::vector<PinSpec>> specsChanges;
  std::vector<StoreError> persistErrors;
  std::shared_ptr<PinCoordinator> coordinator;
};

}  // namespace zelvora::testing
