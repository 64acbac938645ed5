// The way to a permission's settings: the desktop's addresses tried in order through xdg-open
// until one opens, the settings application as the last resort, and nothing at all on X11.
#include "Zelvora/PermissionSettings.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/tests/ScriptedProcessRunner.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using testing::ScriptedProcessRunner;

const PermissionLinks kThreeAddresses{
    {{"settings:security?", true}, {"settings:privacy?", true}, {"settings:privacy", false}}, "/usr/bin/settings"};

TEST(PermissionSettings, AddressesAreTriedInOrderUntilOneOpensThenTheSettingsApplication) {
  struct Case {
    const char* name;
    PermissionLinks links;
    Permission permission;
    std::set<std::string> opening;
    std::vector<std::string> tried;
    std::vector<std::string> applications;
  };
  const Case cases[] = {
      {"the first opens", kThreeAddresses, Permission::screenRecording, {"settings:security?Privacy_ScreenCapture"},
       {"settings:security?Privacy_ScreenCapture"}, {}},
      {"the second opens", kThreeAddresses, Permission::accessibility, {"settings:privacy?Privacy_Accessibility"},
       {"settings:security?Privacy_Accessibility", "settings:privacy?Privacy_Accessibility"}, {}},
      {"none opens", kThreeAddresses, Permission::accessibility, {},
       {"settings:security?Privacy_Accessibility", "settings:privacy?Privacy_Accessibility", "settings:privacy"},
       {"/usr/bin/settings"}},
      {"X11: nothing to open", PermissionLinks::x11(), Permission::accessibility, {}, {}, {}},
      {"the demo desktop", PermissionLinks::simulated(), Permission::screenRecording, {},
       {"zelvora-sim:privacy?Privacy_ScreenCapture"}, {"com.zelvora.demo.settings"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::TestEnv env;
    ScriptedProcessRunner runner;
    runner.script = [&c](const foundation::ProcessRequest& request) {
      return ScriptedProcessRunner::exited(c.opening.contains(request.arguments.at(0)) ? 0 : 4);
    };
    std::vector<std::string> applications;
    OpenApplication openApplication = [&applications](const std::string& application) {
      applications.push_back(application);
    };
    runtime::spawn(env, env.mainActor(), "open",
                   PermissionSettings::openSystemSettings(c.permission, c.links,
                                                          std::make_shared<foundation::XdgOpener>(runner),
                                                          openApplication));
    env.runUntilIdle();
    std::vector<std::string> tried;
    for (const auto& request : runner.requests) {
      EXPECT_EQ(request.executable, "/usr/bin/xdg-open");
      ASSERT_EQ(request.arguments.size(), 1u);
      tried.push_back(request.arguments[0]);
    }
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(applications, c.applications);
  }
}

// The demo desktop's opener shows its settings window for its privacy addresses only, and keeps
// every target it was given.
TEST(PermissionSettings, TheDemoOpenerShowsTheSettingsWindowForItsPrivacyAddresses) {
  runtime::TestEnv env;
  int shown = 0;
  DemoOpener opener([&shown] {
    ++shown;
    return true;
  });
  std::vector<bool> answers;
  runtime::TaskBody body = [&]() -> runtime::Async<void> {
    for (std::string target : {"zelvora-sim:privacy?Privacy_Accessibility", "/home/u/.config/autostart"}) {
      const bool opened = co_await opener.open(target);
      answers.push_back(opened);
    }
  };
  runtime::spawn(env, env.mainActor(), "open", std::move(body));
  env.runUntilIdle();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(opener.targets(),
            (std::vector<std::string>{"zelvora-sim:privacy?Privacy_Accessibility", "/home/u/.config/autostart"}));
}

}  // namespace
}  // namespace zelvora
