#include "PinSystem/SkyLightOcclusionSwitch.hpp"

#include <gtest/gtest.h>

#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/testing/SimServiceFaults.hpp"

namespace zelvora {
namespace {

using desktop::SimOcclusionCall;

constexpr auto kGraphics = SkyLightOcclusionSwitch::kGraphicsLibrary;
constexpr auto kWindowServer = SkyLightOcclusionSwitch::kWindowServerLibrary;
constexpr auto kConnection = SkyLightOcclusionSwitch::kMainConnectionSymbol;
constexpr auto kEnable = SkyLightOcclusionSwitch::kEnableSymbol;

class SkyLightOcclusionSwitchTest : public ::testing::Test {
 protected:
  void provideBoth() {
    faults.addLibrary(std::string(kGraphics), {std::string(kConnection)});
    faults.addLibrary(std::string(kWindowServer), {std::string(kEnable)});
  }

  desktop::Sim sim{1};
  desktop::SimServiceFaults faults{sim};
};

TEST_F(SkyLightOcclusionSwitchTest, NothingWhenALibraryOrAFunctionIsMissing) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string_view, std::vector<std::string>>> libraries;
  };
  const std::vector<Case> cases = {
      {"no libraries", {}},
      {"no window-server library", {{kGraphics, {std::string(kConnection)}}}},
      {"no graphics library", {{kWindowServer, {std::string(kEnable)}}}},
      {"no connection function", {{kGraphics, {}}, {kWindowServer, {std::string(kEnable)}}}},
      {"no enable function, the connection present", {{kGraphics, {std::string(kConnection)}}, {kWindowServer, {}}}},
      {"each function in the other library", {{kGraphics, {std::string(kEnable)}}, {kWindowServer, {std::string(kConnection)}}}},
  };
  for (const auto& testCase : cases) {
    desktop::Sim fresh{1};
    desktop::SimServiceFaults freshFaults{fresh};
    for (const auto& [path, symbols] : testCase.libraries) freshFaults.addLibrary(std::string(path), symbols);
    EXPECT_FALSE(SkyLightOcclusionSwitch::make(fresh).has_value()) << testCase.what;
  }
  desktop::AbsentWindowServerLibraries linuxDesktop;
  EXPECT_FALSE(SkyLightOcclusionSwitch::make(linuxDesktop).has_value());
}

TEST_F(SkyLightOcclusionSwitchTest, PassesTheWindowAndStateAndAsksForTheConnectionEachTime) {
  provideBoth();
  auto occlusion = SkyLightOcclusionSwitch::make(sim);
  ASSERT_TRUE(occlusion.has_value());
  EXPECT_EQ(faults.openedLibraries(), (std::vector<std::string>{std::string(kGraphics), std::string(kWindowServer)}));
  EXPECT_EQ(faults.connectionRequests(), 0u);

  faults.setConnection(41);
  EXPECT_TRUE(occlusion->setNotificationsEnabled(false, 0));
  faults.setConnection(42);
  EXPECT_TRUE(occlusion->setNotificationsEnabled(true, 77));
  EXPECT_EQ(faults.connectionRequests(), 2u);
  EXPECT_EQ(faults.occlusionCalls(),
            (std::vector<SimOcclusionCall>{{41, 0, false, 0}, {42, 77, true, 0}}));
}

TEST_F(SkyLightOcclusionSwitchTest, AnyAnswerButZeroIsFalse) {
  provideBoth();
  auto occlusion = SkyLightOcclusionSwitch::make(sim);
  ASSERT_TRUE(occlusion.has_value());
  for (const std::int32_t answer : {1000, -1, 1}) {
    faults.setOcclusionAnswer(answer);
    EXPECT_FALSE(occlusion->setNotificationsEnabled(false, 5)) << answer;
  }
}

}  // namespace
}  // namespace zelvora
