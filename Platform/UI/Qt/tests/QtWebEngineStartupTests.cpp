// What the start-up preparation does to the environment and the command line before the engine
// starts, by user and by what was inherited.
#include "Platform/UI/Qt/QtWebEngineStartup.hpp"

#include <gtest/gtest.h>

namespace zelvora::ui::qt {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

struct StartupCase {
  const char* name;
  bool runningAsRoot;
  std::map<std::string, std::string> inherited;
  std::vector<std::string> arguments;
  Environment environment;
  std::vector<std::string> keptArguments;
  std::size_t logLines;
};

TEST(WebEngineStartup, SandboxOnlyOffAsRootAndNoDebuggingInAnyForm) {
  const char* sandbox = kWebEngineSandboxVariable;
  const char* debugging = kWebEngineDebuggingVariable;
  const char* flags = kWebEngineFlagsVariable;
  const std::vector<StartupCase> cases = {
      {"plain user, nothing inherited", false, {}, {"zelvora"},
       {{sandbox, std::nullopt}, {debugging, std::nullopt}}, {"zelvora"}, 0},
      {"root, nothing inherited", true, {}, {"zelvora"},
       {{sandbox, "1"}, {debugging, std::nullopt}}, {"zelvora"}, 1},
      {"plain user inheriting the sandbox off and debugging", false,
       {{sandbox, "1"}, {debugging, "127.0.0.1:9222"},
        {flags, "--no-sandbox --remote-debugging-port=9222 --lang=de --remote-debugging-pipe"}},
       {"zelvora", "--no-sandbox", "--remote-debugging-port", "9223", "--remote-debugging-pipe", "--demo"},
       {{sandbox, std::nullopt}, {debugging, std::nullopt}, {flags, "--lang=de"}}, {"zelvora", "--demo"}, 0},
      {"root keeps its own sandbox switch but no debugging", true,
       {{debugging, "9222"}, {flags, "--no-sandbox --remote-debugging-port=9222"}},
       {"zelvora", "--no-sandbox", "--remote-debugging-port=1"},
       {{sandbox, "1"}, {debugging, std::nullopt}, {flags, "--no-sandbox"}}, {"zelvora", "--no-sandbox"}, 1},
      {"flags holding only debugging are removed", false, {{flags, "--remote-debugging-port=9222"}}, {"zelvora"},
       {{sandbox, std::nullopt}, {debugging, std::nullopt}, {flags, std::nullopt}}, {"zelvora"}, 0},
  };
  for (const auto& entry : cases) {
    const auto plan = planWebEngineStartup({entry.runningAsRoot, entry.inherited, entry.arguments});
    EXPECT_EQ(plan.environment, entry.environment) << entry.name;
    EXPECT_EQ(plan.arguments, entry.keptArguments) << entry.name;
    EXPECT_EQ(plan.logLines.size(), entry.logLines) << entry.name;
  }
}

TEST(WebEngineStartup, PreparingRewritesArgvInPlace) {
  std::string program = "zelvora";
  std::string debug = "--remote-debugging-port=9222";
  std::string demo = "--demo";
  char* argv[] = {program.data(), debug.data(), demo.data(), nullptr};
  int argc = 3;
  prepareWebEngineStartup(argc, argv);
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[0], "zelvora");
  EXPECT_STREQ(argv[1], "--demo");
  EXPECT_EQ(argv[2], nullptr);
  EXPECT_EQ(std::getenv(kWebEngineDebuggingVariable), nullptr);
}

}  // namespace
}  // namespace zelvora::ui::qt
