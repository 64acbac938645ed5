#include "Tessarine/AppLauncher.hpp"

#include "Tessarine/tests/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zelvora {
namespace {

using testing::Bytes;
using testing::frame;

TEST(HostAppExecutable, IsTheApplicationBesideTheProgramPathWithoutResolvingLinks) {
  const std::string here = std::filesystem::current_path().string();
  const struct {
    const char* programPath;
    std::string expected;
  } cases[] = {
      {"/opt/zelvora/bin/tessarine", "/opt/zelvora/bin/zelvora"},
      {"/opt/zelvora/lib/../bin/./tessarine", "/opt/zelvora/bin/zelvora"},
      {"bin/tessarine", here + "/bin/zelvora"},
      {"tessarine", here + "/zelvora"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostAppExecutable(c.programPath).string(), c.expected) << c.programPath;
  }
}

// The real launcher and the real clock: the host starts the stand-in application from beside its
// own path, retries every 100 ms, and the application answers through the relay with a report of
// how it was started.
TEST(DetachedAppLauncher, StartsTheApplicationDetachedAndTheRetriesReachIt) {
  testing::TempFolder folder;
  std::filesystem::create_symlink(TESSARINE_FAKE_APP, folder.file("zelvora"));
  const std::string socketPath = folder.file("bridge.sock");
  const std::string programPath = folder.file("tessarine");

  testing::HostProcess host(socketPath, [&](NativeHostEnvironment& environment) {
    ::setenv("TESSARINE_TEST_SOCKET", socketPath.c_str(), 1);
    environment.clock = new RealHostClock;
    environment.launcher = new DetachedAppLauncher(hostAppExecutable(programPath), folder.file("instance.lock"));
  });
  const Bytes hello = frame(R"({"type":"hello","launchApp":true})");
  testing::writeBytes(host.toHost(), hello);

  EXPECT_EQ(testing::readExactly(host.fromHost(), hello.size()), hello);
  const Bytes reportLength = testing::readExactly(host.fromHost(), 4);
  ASSERT_EQ(reportLength.size(), 4u);
  const Bytes report = testing::readExactly(host.fromHost(), reportLength[0]);
  int session = 0;
  int devNull = 0;
  int inherited = -1;
  ASSERT_EQ(std::sscanf(reinterpret_cast<const char*>(std::string(report.begin(), report.end()).c_str()),
                        "sid=%d devnull=%d inherited=%d", &session, &devNull, &inherited),
            3);
  EXPECT_NE(session, ::getsid(0)) << "not in the browser's session";
  EXPECT_EQ(devNull, 1) << "standard streams on the null device";
  EXPECT_EQ(inherited, 0) << "no descriptor of the host's reaches the application";

  host.closeInput();
  EXPECT_EQ(host.exitStatus(), 0);
}

}  // namespace
}  // namespace zelvora
