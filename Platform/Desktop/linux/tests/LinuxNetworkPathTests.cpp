// The network path over rtnetlink, in a private network namespace of a child process where the
// test may add and remove routes (skipped where the machine allows no such namespace).
#include "Platform/Desktop/linux/LinuxNetworkPath.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora::desktop::linux_backend {
namespace {

constexpr int kNoNamespace = 77;

// Enters a new user and network namespace as its root, so `ip` may change the namespace's tables.
bool enterPrivateNetwork() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  std::ofstream("/proc/self/setgroups") << "deny";
  std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
  std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  return std::system("ip link add zv0 type veth peer name zv1 2>/dev/null") == 0 &&
         std::system("ip link set zv0 up && ip link set zv1 up && ip addr add 10.77.0.1/24 dev zv0") == 0;
}

// Runs in the child: 0 when every step held, kNoNamespace when there is no namespace to use,
// else the number of the first step that failed.
int checkRoutesInPrivateNetwork() {
  if (!enterPrivateNetwork()) return kNoNamespace;
  runtime::TestEnv env;
  LinuxNetworkPath path(env, foundation::Logger());
  std::vector<bool> updates;
  auto subscription = path.observe(env.mainActor(), [&](bool satisfied) { updates.push_back(satisfied); });
  env.runUntilIdle();
  if (updates != std::vector<bool>{false}) return 1;
  if (std::system("ip route add default via 10.77.0.2 dev zv0") != 0) return 2;
  env.runUntilIdle();
  if (updates.empty() || !updates.back()) return 3;
  if (std::system("ip route del default") != 0) return 4;
  env.runUntilIdle();
  if (updates.back()) return 5;
  if (readDefaultRouteUsable() != false) return 6;
  return 0;
}

TEST(LinuxNetworkPathTests, aDefaultRouteAddedAndRemovedTurnsThePathSatisfiedAndBack) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(checkRoutesInPrivateNetwork());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "this machine allows no private network namespace";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed";
}

}  // namespace
}  // namespace zelvora::desktop::linux_backend
