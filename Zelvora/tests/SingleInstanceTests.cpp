#include "Zelvora/SingleInstance.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "PinBridge/InstanceLock.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstanceTest() { fs::remove_all(root_); }
  ~SingleInstanceTest() override { fs::remove_all(root_); }

  const fs::path root_ = fs::path(::testing::TempDir()) / ("single-instance-" + std::to_string(::getpid()));
  const std::string lock_ = (root_ / "runtime" / "zelvora-instance-:0.lock").string();
};

TEST_F(SingleInstanceTest, TheFirstCopyHoldsTheLockUntilItEndsAndASecondOneLeaves) {
  {
    const SingleInstance first = SingleInstance::claim(lock_);
    EXPECT_FALSE(first.anotherCopyRuns());
    EXPECT_FALSE(first.report().has_value());
    EXPECT_TRUE(InstanceLock::isHeld(lock_));

    const SingleInstance second = SingleInstance::claim(lock_);
    EXPECT_TRUE(second.anotherCopyRuns());
    ASSERT_TRUE(second.report().has_value());
    EXPECT_EQ(*second.report(), "Zelvora: already running for this user and display (it holds \"" + lock_ + "\")");
    EXPECT_TRUE(InstanceLock::isHeld(lock_)) << "the second copy leaves the first one's lock alone";
  }
  EXPECT_FALSE(InstanceLock::isHeld(lock_));
  const SingleInstance next = SingleInstance::claim(lock_);
  EXPECT_FALSE(next.anotherCopyRuns());
}

TEST_F(SingleInstanceTest, WithoutALockTheProgramRunsUncheckedAndSaysSo) {
  fs::create_directories(root_);
  std::ofstream(root_ / "file") << "a file where the folder should be";
  fs::create_symlink(root_ / "elsewhere", root_ / "link.lock");
  std::vector<std::optional<std::string>> paths = {std::nullopt, (root_ / "file" / "instance.lock").string(),
                                                   (root_ / "link.lock").string()};
  // Held by another user in a shared folder: it must not keep this user's program from running.
  // Only root can make a file of another user here.
  const std::string foreign = (root_ / "foreign.lock").string();
  int foreignHolder = -1;
  if (::geteuid() == 0) {
    std::ofstream(foreign) << "";
    ASSERT_EQ(::chmod(foreign.c_str(), 0666), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    foreignHolder = ::open(foreign.c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(foreignHolder, F_OFD_SETLK, &whole), 0);
    EXPECT_FALSE(InstanceLock::isHeld(foreign)) << "another user's copy is not this user's";
    paths.push_back(foreign);
  }
  for (const auto& path : paths) {
    const SingleInstance instance = SingleInstance::claim(path);
    EXPECT_FALSE(instance.anotherCopyRuns()) << path.value_or("(none)");
    ASSERT_TRUE(instance.report().has_value());
    EXPECT_TRUE(instance.report()->ends_with("; not checking for another running copy")) << *instance.report();
  }
  EXPECT_FALSE(fs::exists(root_ / "elsewhere")) << "a link in place of the lock is not followed";
  if (foreignHolder >= 0) ::close(foreignHolder);
}

}  // namespace
}  // namespace zelvora
