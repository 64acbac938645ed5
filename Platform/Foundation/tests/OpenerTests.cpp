// The desktop opener: the target reaches xdg-open as its one argument, whatever it holds, and only
// a run that ended well counts as opened.
#include "Platform/Foundation/Opener.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/Foundation/tests/ScriptedProcessRunner.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::foundation {
namespace {

using testing::ScriptedProcessRunner;

TEST(XdgOpener, RunsXdgOpenWithTheTargetAsOneArgumentAndAnswersItsOutcome) {
  struct Case {
    const char* name;
    std::string target;
    ScriptedProcessRunner::Answer answer;
    bool opened;
  };
  const Case cases[] = {
      {"a folder", "/home/u/.config/autostart", ScriptedProcessRunner::exited(0), true},
      {"spaces and shell words stay one argument", "/tmp/a b; rm -rf ~ $(id)", ScriptedProcessRunner::exited(0), true},
      {"a leading dash", "-x", ScriptedProcessRunner::exited(0), true},
      {"no handler for the address", "zelvora-sim:privacy?Privacy_Accessibility", ScriptedProcessRunner::exited(3), false},
      {"xdg-open missing", "https://example.com", ScriptedProcessRunner::cannotStart(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::TestEnv env;
    ScriptedProcessRunner runner;
    runner.script = [&c](const ProcessRequest&) { return c.answer; };
    XdgOpener opener(runner);
    std::optional<bool> opened;
    runtime::TaskBody body = [&opener, &opened, target = c.target]() -> runtime::Async<void> {
      opened = co_await opener.open(target);
    };
    runtime::spawn(env, env.mainActor(), "open", std::move(body));
    env.runUntilIdle();
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(runner.requests[0].executable, "/usr/bin/xdg-open");
    EXPECT_EQ(runner.requests[0].arguments, std::vector<std::string>{c.target});
    EXPECT_FALSE(runner.requests[0].capturesOutput);
    EXPECT_EQ(opened, c.opened);
  }
}

}  // namespace
}  // namespace zelvora::foundation
