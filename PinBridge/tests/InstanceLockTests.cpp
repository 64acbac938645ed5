#include "PinBridge/InstanceLock.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace zelvora {
namespace {

TEST(InstanceLock, LivesInTheRuntimeFolderElseTheDataFolderOneFileADisplay) {
  const struct {
    const char* name;
    SocketPathInputs inputs;
    std::optional<std::string> display;
    std::optional<std::string> expected;
  } cases[] = {
      {"runtime folder", {501, "/data", "/run/user/501", "/home/u"}, ":0", "/run/user/501/zelvora-instance-:0.lock"},
      {"trailing slash", {501, std::nullopt, "/run/user/501/", "/home/u"}, ":1.0",
       "/run/user/501/zelvora-instance-:1.0.lock"},
      {"no display", {501, std::nullopt, "/run/user/501", "/home/u"}, std::nullopt, "/run/user/501/zelvora-instance.lock"},
      {"empty display", {501, std::nullopt, "/run/user/501", "/home/u"}, "", "/run/user/501/zelvora-instance.lock"},
      {"data folder without runtime folder", {501, "/data", std::nullopt, "/home/u"}, ":0",
       "/data/Zelvora/instance-:0.lock"},
      {"relative runtime folder ignored", {501, std::nullopt, "run", "/home/u"}, ":0",
       "/home/u/.local/share/Zelvora/instance-:0.lock"},
      // DISPLAY comes from outside: it stays one file name in the folder.
      {"display with a path", {501, std::nullopt, "/run/user/501", "/home/u"}, "../../etc/x:0",
       "/run/user/501/zelvora-instance-..%2F..%2Fetc%2Fx:0.lock"},
      {"display with a line end", {501, std::nullopt, "/run/user/501", "/home/u"}, ":0\n",
       "/run/user/501/zelvora-instance-:0%0A.lock"},
      {"no folder known", {501, std::nullopt, std::nullopt, std::nullopt}, ":0", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstanceLock::lockPath(c.inputs, c.display), c.expected) << c.name;
  }
}

TEST(InstanceLock, IsHeldOnlyWhileADescriptionHoldsItsLock) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("instance-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "zelvora-instance.lock").string();
  EXPECT_FALSE(InstanceLock::isHeld(path)) << "no file: nobody runs";

  const int holder = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  EXPECT_FALSE(InstanceLock::isHeld(path)) << "a file left behind by a copy that ended";
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);
  EXPECT_TRUE(InstanceLock::isHeld(path));
  EXPECT_TRUE(InstanceLock::isHeld(path)) << "looking does not take it or let it go";

  ::close(holder);
  EXPECT_FALSE(InstanceLock::isHeld(path));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zelvora
