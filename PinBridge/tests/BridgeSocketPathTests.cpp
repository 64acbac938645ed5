#include "PinBridge/BridgeSocketPath.hpp"

#include <gtest/gtest.h>

namespace zelvora {
namespace {

// A folder name of `length` bytes under "/d", for paths of an exact size.
std::string folderOfLength(std::size_t length) { return "/d" + std::string(length - 2, 'x'); }

struct PathCase {
  const char* name;
  SocketPathInputs inputs;
  std::string expected;
};

TEST(BridgeSocketPath, FollowsTheDataFolderAndFallsBackWhenTooLong) {
  const std::string dataHome75 = folderOfLength(75);  // + "/Zelvora/bridge.sock" = 95 bytes
  const std::string dataHome76 = folderOfLength(76);  // = 96 bytes
  const std::string home62 = folderOfLength(62);      // + "/.local/share/Zelvora/bridge.sock" = 95 bytes
  const PathCase cases[] = {
      {"password home", {501, std::nullopt, std::nullopt, "/home/user"}, "/home/user/.local/share/Zelvora/bridge.sock"},
      {"data home wins", {501, "/data", std::nullopt, "/home/user"}, "/data/Zelvora/bridge.sock"},
      {"relative data home ignored", {501, "rel/data", std::nullopt, "/home/user"}, "/home/user/.local/share/Zelvora/bridge.sock"},
      {"empty data home ignored", {501, "", std::nullopt, "/home/user"}, "/home/user/.local/share/Zelvora/bridge.sock"},
      {"trailing slash", {501, "/data/", std::nullopt, "/home/user"}, "/data/Zelvora/bridge.sock"},
      {"95 bytes used", {501, dataHome75, "/run/user/501", "/h"}, dataHome75 + "/Zelvora/bridge.sock"},
      {"96 bytes fall back to runtime dir", {501, dataHome76, "/run/user/501", "/h"}, "/run/user/501/zelvora-501/bridge.sock"},
      {"96 bytes fall back to /tmp", {501, dataHome76, std::nullopt, "/h"}, "/tmp/zelvora-501/bridge.sock"},
      {"relative runtime dir ignored", {7, dataHome76, "run", "/h"}, "/tmp/zelvora-7/bridge.sock"},
      {"home of 95 bytes used", {501, std::nullopt, std::nullopt, home62}, home62 + "/.local/share/Zelvora/bridge.sock"},
      {"home of 96 bytes falls back", {0, std::nullopt, std::nullopt, home62 + "y"}, "/tmp/zelvora-0/bridge.sock"},
      {"no home at all", {501, std::nullopt, std::nullopt, std::nullopt}, "/tmp/zelvora-501/bridge.sock"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BridgeSocketPath::socketPath(c.inputs), c.expected) << c.name;
  }
}

TEST(BridgeSocketPath, TheFallbackIsNotMeasuredAgain) {
  const std::string longRuntime = folderOfLength(120);
  SocketPathInputs inputs{501, folderOfLength(90), longRuntime, "/h"};
  EXPECT_EQ(BridgeSocketPath::socketPath(inputs), longRuntime + "/zelvora-501/bridge.sock");
}

TEST(BridgeSocketPath, CurrentInputsTakeTheHomeFromThePasswordDatabaseNotTheEnvironment) {
  const char* saved = std::getenv("HOME");
  std::string savedHome = saved ? saved : "";
  setenv("HOME", "/nonexistent-home-for-test", 1);
  auto inputs = BridgeSocketPath::currentInputs();
  if (saved) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
  EXPECT_EQ(inputs.uid, getuid());
  ASSERT_TRUE(inputs.passwordHome.has_value());
  EXPECT_NE(*inputs.passwordHome, "/nonexistent-home-for-test");
}

}  // namespace
}  // namespace zelvora
