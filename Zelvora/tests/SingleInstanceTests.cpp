#include "Zelvora/SingleInstance.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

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
  const std::optional<std::string> paths[] = {std::nullopt, (root_ / "file" / "instance.lock").string(),
                                              (root_ / "link.lock").string()};
  for (const auto& path : paths) {
    const SingleInstance instance = SingleInstance::claim(path);
    EXPECT_FALSE(instance.anotherCopyRuns()) << path.value_or("(none)");
    ASSERT_TRUE(instance.report().has_value());
    EXPECT_TRUE(instance.report()->ends_with("; not checking for another running copy")) << *instance.report();
  }
  EXPECT_FALSE(fs::exists(root_ / "elsewhere")) << "a link in place of the lock is not followed";
}

}  // namespace
}  // namespace zelvora
