#include "PinEngine/EngineDataFolder.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

namespace zelvora {
namespace {

namespace fs = std::filesystem;

DataFolderInputs application() {
  DataFolderInputs inputs;
  inputs.home = "/home/ada";
  inputs.temporaryFolder = "/tmp";
  inputs.processName = "zelvora";
  inputs.processID = 4711;
  return inputs;
}

TEST(EngineDataFolder, FirstRuleThatAppliesDecides) {
  struct Case {
    const char* name;
    std::optional<std::string> pinDataDir;
    std::optional<std::string> xdgDataHome;
    std::string processName;
    fs::path expected;
  };
  const Case cases[] = {
      {"moved by PIN_DATA_DIR, even in a test runner", "/srv/pins", "/xdg", "PinEngineTests", "/srv/pins"},
      {"empty PIN_DATA_DIR is ignored", "", std::nullopt, "zelvora", "/home/ada/.local/share/Zelvora"},
      {"test program", std::nullopt, "/xdg", "PinEngineTests", "/tmp/ZelvoraTests-4711"},
      {"ctest itself", std::nullopt, std::nullopt, "ctest", "/tmp/ZelvoraTests-4711"},
      {"a program merely named Tests is no test program", std::nullopt, std::nullopt, "Tests",
       "/home/ada/.local/share/Zelvora"},
      {"XDG_DATA_HOME", std::nullopt, "/xdg/data", "zelvora", "/xdg/data/Zelvora"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, "relative/data", "zelvora", "/home/ada/.local/share/Zelvora"},
      {"empty XDG_DATA_HOME is ignored", std::nullopt, "", "zelvora", "/home/ada/.local/share/Zelvora"},
  };
  for (const Case& test : cases) {
    DataFolderInputs inputs = application();
    inputs.pinDataDir = test.pinDataDir;
    inputs.xdgDataHome = test.xdgDataHome;
    inputs.processName = test.processName;
    EXPECT_EQ(EngineDataFolder::decide(inputs).path, test.expected) << test.name;
  }
}

TEST(EngineDataFolder, GathersItsInputsFromTheEnvironmentItIsHanded) {
  const std::map<std::string, std::string, std::less<>> environment = {
      {"PIN_DATA_DIR", "/moved"}, {"XDG_DATA_HOME", "/xdg"}, {"TMPDIR", "relative-tmp"}};
  const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
  };

  const DataFolderInputs inputs = DataFolderInputs::fromProcess(lookup);

  EXPECT_EQ(inputs.pinDataDir, "/moved");
  EXPECT_EQ(inputs.xdgDataHome, "/xdg");
  EXPECT_EQ(inputs.temporaryFolder, fs::path("/tmp"));  // a relative TMPDIR does not count
  EXPECT_EQ(inputs.processName, "PinEngineTests");
  EXPECT_EQ(inputs.processID, static_cast<long>(::getpid()));
  EXPECT_TRUE(inputs.home.is_absolute());
  // This very program is a test runner: without PIN_DATA_DIR its data stays out of the user's folder.
  DataFolderInputs unmoved = inputs;
  unmoved.pinDataDir.reset();
  EXPECT_EQ(EngineDataFolder::decide(unmoved).path, fs::path("/tmp") / ("ZelvoraTests-" + std::to_string(::getpid())));
}

}  // namespace
}  // namespace zelvora
