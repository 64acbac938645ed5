#include "Platform/Foundation/AtomicFile.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

namespace zelvora::foundation {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("AtomicFileTest-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<std::string> namesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(AtomicFileTest, CreatesMissingFoldersAndReplacesContentLeavingNoTemporaryFile) {
  const fs::path target = root_ / "a" / "b" / "store.json";

  ASSERT_TRUE(writeFileAtomically(target, "first, and longer"));
  ASSERT_TRUE(writeFileAtomically(target, "second"));

  EXPECT_EQ(readWholeFile(target).value(), "second");
  EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"store.json"});
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, KeepingAnExistingFileRefusesAndLeavesItAlone) {
  const fs::path target = root_ / "copy";
  ASSERT_TRUE(writeFileAtomically(target, "original", ExistingFile::keep));

  const auto second = writeFileAtomically(target, "other", ExistingFile::keep);

  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind, FileErrorKind::alreadyExists);
  EXPECT_EQ(readWholeFile(target).value(), "original");
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"copy"});
}

TEST_F(AtomicFileTest, FailuresNameTheirKindAndKeepTheOldContent) {
  // A folder standing where the file should go cannot be replaced by a file.
  const fs::path blocked = root_ / "blocked";
  fs::create_directories(blocked / "inside");
  const auto renamed = writeFileAtomically(blocked, "x");
  ASSERT_FALSE(renamed);
  EXPECT_EQ(renamed.error().kind, FileErrorKind::renameFailed);
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_EQ(namesIn(root_), std::vector<std::string>{"blocked"});

  // A file standing where a folder should be.
  const fs::path plainFile = root_ / "plain";
  ASSERT_TRUE(writeFileAtomically(plainFile, "kept"));
  const auto nested = writeFileAtomically(plainFile / "child.json", "x");
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error().kind, FileErrorKind::createFolderFailed);
  EXPECT_EQ(readWholeFile(plainFile).value(), "kept");
}

TEST_F(AtomicFileTest, ReadingTellsAMissingFileFromOtherFailures) {
  const auto missing = readWholeFile(root_ / "none");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().isNoSuchFile());

  fs::create_directories(root_ / "folder");
  const auto folder = readWholeFile(root_ / "folder");
  ASSERT_FALSE(folder);
  EXPECT_FALSE(folder.error().isNoSuchFile());
  EXPECT_EQ(folder.error().kind, FileErrorKind::readFailed);
}

TEST_F(AtomicFileTest, ReadingRefusesAtOnceWhatIsNoRegularFile) {
  // A FIFO without a writer would block the open (and, opened, every read) for ever.
  fs::create_directories(root_);
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  const auto fifo = readWholeFile(root_ / "fifo");
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error().kind, FileErrorKind::readFailed);
  EXPECT_FALSE(fifo.error().isNoSuchFile());

  // A character device that never runs dry.
  const auto device = readWholeFile("/dev/zero");
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().kind, FileErrorKind::readFailed);
}

TEST_F(AtomicFileTest, ReadsContentLargerThanOneBufferAndEmptyFiles) {
  std::string large(200 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
  ASSERT_TRUE(writeFileAtomically(root_ / "large", large));
  ASSERT_TRUE(writeFileAtomically(root_ / "empty", ""));

  EXPECT_EQ(readWholeFile(root_ / "large").value(), large);
  EXPECT_EQ(readWholeFile(root_ / "empty").value(), "");
}

TEST_F(AtomicFileTest, ALimitedReadTakesAFileUpToTheLimitAndRefusesALargerOne) {
  const std::string content(100 * 1024, 'x');
  ASSERT_TRUE(writeFileAtomically(root_ / "file", content));

  EXPECT_EQ(readWholeFile(root_ / "file", content.size()).value(), content);
  const auto refused = readWholeFile(root_ / "file", content.size() - 1);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, FileErrorKind::readFailed);
  EXPECT_EQ(refused.error().code, std::errc::file_too_large);
}

}  // namespace
}  // namespace zelvora::foundation
