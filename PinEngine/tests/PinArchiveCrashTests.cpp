// A writer stopped at any byte of a save must leave the pin archive whole: the old document or the
// new, never a torn, empty or unreadable one. The writer is a child process whose file-size limit
// stops it (SIGXFSZ at its default action) exactly when a write reaches the chosen offset of the
// file it is writing, so every run stops at the same places.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "PinEngine/PinStore.hpp"
#include "PinEngine/tests/PinStoreTestSupport.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"

namespace zelvora {
namespace {

using namespace zelvora::testing;

class PinArchiveCrashTest : public StoreFolderTest {};

// Saves `pins` in a child process that no file may grow past `limit` bytes in; answers the
// child's wait status.
int saveInChildLimitedTo(const PinStore& store, const std::vector<PinSpec>& pins, rlim_t limit) {
  const pid_t writer = ::fork();
  if (writer < 0) return -1;
  if (writer == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // the stop is expected; nothing to keep from it
    rlimit size{};
    ::getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = limit;
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(2);
    ::_exit(store.save(pins) ? 0 : 3);
  }
  int status = 0;
  if (::waitpid(writer, &status, 0) != writer) return -1;
  return status;
}

TEST_F(PinArchiveCrashTest, WriterStoppedAtAnyOffsetLeavesTheOldOrTheNewDocument) {
  const std::vector<PinSpec> oldPins = capturePins(300, 1);
  const std::vector<PinSpec> newPins = capturePins(250, 1000);
  const PinStore store(folder() / "pins.json", ManualWallClock().clock());

  // The size of the new document as the store writes it.
  const PinStore scratch(folder() / "scratch" / "pins.json", ManualWallClock().clock());
  ASSERT_TRUE(scratch.save(newPins));
  const rlim_t newSize = fs::file_size(scratch.fileURL());
  ASSERT_GT(newSize, 8192u);

  struct Case {
    const char* name;
    rlim_t limit;
  };
  const Case cases[] = {
      {"before the first byte", 0},        {"after one byte", 1}, {"after one page", 4096},
      {"half way", newSize / 2},           {"one byte short", newSize - 1},
      {"not stopped: the save finishes", newSize},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.name) + ", limit " + std::to_string(test.limit));
    ASSERT_TRUE(store.save(oldPins));

    const int status = saveInChildLimitedTo(store, newPins, test.limit);

    const bool finishes = test.limit >= newSize;
    if (finishes) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not stopped: " << status;
    }
    const PinStore reader(store.fileURL(), ManualWallClock().clock());
    const auto contents = reader.read();
    ASSERT_TRUE(contents);
    if (contents->kind() != PinArchiveContents::Kind::pins) {
      ADD_FAILURE() << "the archive was damaged";
      continue;
    }
    const bool sawOld = contents->pins() == oldPins;
    const bool sawNew = contents->pins() == newPins;
    EXPECT_TRUE(sawOld || sawNew) << "neither document";
    // A stopped atomic save leaves the old document; a finished one the new.
    EXPECT_EQ(sawNew, finishes);
    EXPECT_EQ(storedJsonProblems(store.fileURL()), "");
    EXPECT_EQ(reader.preservedEntryCount(), 0u);
    EXPECT_FALSE(reader.mayHaveLostPins());
  }
}

}  // namespace
}  // namespace zelvora
