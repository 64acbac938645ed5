#include "PinSystem/BrowserScripting.hpp"

#include <gtest/gtest.h>

#include "PinCore/testing/RunInTest.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimBrowser.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using foundation::ProcessError;
using foundation::ProcessOutcome;
using testing::runInTest;
using testing::startInTest;

constexpr std::int32_t kBrowser = 40;
const Rect kFrame(100, 50, 800, 600);

class BrowserScriptingTest : public ::testing::Test {
 protected:
  BrowserScriptingTest() {
    sim.addDisplay({.bounds = {0, 0, 1920, 1080}});
    useBrowser("com.google.Chrome");
  }

  void useBrowser(const std::string& bundleID) {
    sim.addApp({.pid = kBrowser, .bundleID = bundleID, .name = "Browser"});
    window = sim.openWindow({.owner = kBrowser, .bounds = kFrame, .title = "Page"});
    faults.allowAutomation(bundleID, true);
    browser.setPage(window, {.url = "https://example.com/a?b=1",
                             .elements = {{"#save", Rect(0.25, 0.5, 0.5, 0.1)}, {"main > p", Rect(0, 0, 1, 0.2)}}});
    bundle = bundleID;
  }

  AppWindow appWindow(Rect frame = kFrame) { return AppWindow(window, kBrowser, bundle, "Browser", "Page", frame, true); }

  runtime::TestEnv env;
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  desktop::SimBrowser browser{env, sim};
  BrowserScripting scripting{browser, sim};
  desktop::WindowNumber window = 0;
  std::string bundle;
};

TEST_F(BrowserScriptingTest, PassesTheScriptThenTheRoundedBoundsToTheInterpreter) {
  const auto locator = runInTest(env, scripting.locator(Rect(0.25, 0.5, 0.5, 0.1), appWindow(Rect(100.5, 50.4, 800, 600))));
  ASSERT_TRUE(locator);
  EXPECT_EQ(*locator, (WebLocator{"#save", "https://example.com/a?b=1"}));

  const auto calls = browser.interpreterCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"-e", BrowserScripting::program("com.google.Chrome",
                                                                                BrowserScripting::Family::chromium),
                                                "--", BrowserScripting::locatorCall(Rect(0.25, 0.5, 0.5, 0.1)), "101",
                                                "50", "901", "650"}));
  EXPECT_TRUE(calls[0][3].ends_with("(0.50000,0.55000,0.50000,0.10000)"));
}

TEST_F(BrowserScriptingTest, EachFamilyHasItsFormAndOtherApplicationsStartNothing) {
  const auto safari = BrowserScripting::program("com.apple.Safari", BrowserScripting::Family::safari);
  EXPECT_NE(safari.find("do JavaScript js in (current tab of w)"), std::string::npos);
  EXPECT_NE(safari.find("tell application id \"com.apple.Safari\""), std::string::npos);
  EXPECT_EQ(BrowserScripting::family("com.microsoft.edgemac"), BrowserScripting::Family::chromium);
  EXPECT_NE(BrowserScripting::program("com.microsoft.edgemac", BrowserScripting::Family::chromium)
                .find("execute (active tab of w) javascript js"),
            std::string::npos);

  for (const auto& other : {std::optional<std::string>("com.example.notes"), std::optional<std::string>()}) {
    const AppWindow notABrowser(window, kBrowser, other, "Notes", "Page", kFrame, true);
    const auto answer = runInTest(env, scripting.locator(Rect(0.25, 0.5, 0.5, 0.1), notABrowser));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(BrowserScripting::supports(notABrowser));
  }
  EXPECT_TRUE(browser.interpreterCalls().empty());
  EXPECT_TRUE(faults.automationChecks().empty());
}

TEST_F(BrowserScriptingTest, TheWindowMatchesWithinTwoPointsOnEverySide) {
  for (const auto& [offset, matches] : {std::pair(2.0, true), std::pair(-2.0, true), std::pair(3.0, false)}) {
    SCOPED_TRACE(offset);
    const auto rect = runInTest(env, scripting.viewportRect({"#save", "https://example.com/a?b=1"},
                                                            appWindow(kFrame.offsetBy(offset, 0))));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->has_value(), matches);
    if (matches) {
      EXPECT_EQ(**rect, Rect(0.25, 0.5, 0.5, 0.1));
    }
  }
}

TEST_F(BrowserScriptingTest, OnlyTheLocatorMayAskForPermissionAndARefusalStartsNothing) {
  runInTest(env, scripting.locator(Rect(0.25, 0.5, 0.5, 0.1), appWindow()));
  runInTest(env, scripting.viewportRect({"#save", "https://example.com/a?b=1"}, appWindow()));
  EXPECT_EQ(faults.automationChecks(), (std::vector<std::pair<std::string, bool>>{{"com.google.Chrome", true},
                                                                                  {"com.google.Chrome", false}}));
  faults.allowAutomation("com.google.Chrome", false);
  const auto refused = runInTest(env, scripting.locator(Rect(0.25, 0.5, 0.5, 0.1), appWindow()));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(*refused);
  EXPECT_EQ(browser.interpreterCalls().size(), 2u);
}

TEST_F(BrowserScriptingTest, NothingUsableFromThePageOrTheInterpreterIsAbsent) {
  struct Case {
    const char* name;
    desktop::SimScriptBehaviour behaviour;
    Rect request;
  };
  for (const auto& c : {Case{"no element there: {}", desktop::SimScriptBehaviour::answers, Rect(0.9, 0.9, 0.05, 0.05)},
                        Case{"fails", desktop::SimScriptBehaviour::fails, Rect(0.25, 0.5, 0.5, 0.1)},
                        Case{"junk", desktop::SimScriptBehaviour::printsJunk, Rect(0.25, 0.5, 0.5, 0.1)}}) {
    SCOPED_TRACE(c.name);
    browser.setBehaviour(c.behaviour);
    const auto answer = runInTest(env, scripting.locator(c.request, appWindow()));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
  }
}

TEST_F(BrowserScriptingTest, ABrowserThatNeverAnswersIsGivenUpAfterThreeSeconds) {
  browser.setBehaviour(desktop::SimScriptBehaviour::hangs);
  auto answer = startInTest(env, scripting.viewportRect({"#save", "https://example.com/a?b=1"}, appWindow()));
  env.advance(2999ms);
  EXPECT_FALSE(answer->has_value());
  env.advance(1ms);
  ASSERT_TRUE(answer->has_value());
  EXPECT_FALSE(**answer);
}

TEST_F(BrowserScriptingTest, TheRectangleScriptAnswersNothingForAnotherAddress) {
  const auto moved = runInTest(env, scripting.viewportRect({"#save", "https://example.com/a?b=2"}, appWindow()));
  ASSERT_TRUE(moved);
  EXPECT_FALSE(*moved);
  EXPECT_TRUE(BrowserScripting::viewportRectCall({"a\"b", "u\\v"}).ends_with(R"(("a\"b","u\\v"))"));
}

TEST(BrowserScriptingResult, ReadsTheInterpreterOutput) {
  struct Case {
    const char* name;
    Result<ProcessOutcome, ProcessError> run;
    std::optional<std::string> expected;
  };
  const auto exitedWith = [](int status, std::string output) {
    return Result<ProcessOutcome, ProcessError>(ProcessOutcome{status, false, std::move(output)});
  };
  const std::vector<Case> cases = {
      {"trimmed", exitedWith(0, "{}\n"), "{}"},
      {"blanks on both ends", exitedWith(0, " \t{\"a\":1}\r\n"), "{\"a\":1}"},
      {"invalid UTF-8 replaced", exitedWith(0, "a\xff" "b"), "a\xEF\xBF\xBD" "b"},
      {"blank output", exitedWith(0, " \n"), std::nullopt},
      {"Unicode blanks on both ends", exitedWith(0, "\u3000\u00A0{}\u2028\u0085"), "{}"},
      {"only Unicode blanks", exitedWith(0, "\u3000\u00A0\n"), std::nullopt},
      {"non-zero exit", exitedWith(1, "{}"), std::nullopt},
      {"killed", Result<ProcessOutcome, ProcessError>(ProcessOutcome{std::nullopt, true, "{}"}), std::nullopt},
      {"cannot start", make_unexpected(ProcessError::cannotStart), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BrowserScripting::interpreterResult(c.run), c.expected);
  }
}

}  // namespace
}  // namespace zelvora
