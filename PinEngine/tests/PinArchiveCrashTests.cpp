// A writer killed at any moment must leave the pin archive whole: the old document or the new,
// never a torn, empty or unreadable one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <random>

#include "PinEngine/PinStore.hpp"
#include "PinEngine/tests/PinStoreTestSupport.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"

namespace zelvora {
namespace {

using namespace zelvora::testing;

class PinArchiveCrashTest : public StoreFolderTest {};

// Saves the two documents in turn for ever, reporting each finished save with one byte.
[[noreturn]] void writeForever(const PinStore& store, const std::vector<PinSpec>& first,
                               const std::vector<PinSpec>& second, int report) {
  for (;;) {
    for (const std::vector<PinSpec>* pins : {&first, &second}) {
      if (!store.save(*pins)) ::_exit(3);
      const char done = 's';
      if (::write(report, &done, 1) != 1) ::_exit(4);
    }
  }
}

// Watches the writer from outside: its one-byte reports of finished saves, and the folder's
// write events (inotify), so that the kills can be aimed at the moments when bytes are being
// written. Both descriptors are non-blocking; the test busy-polls them, and counts polls as its
// unit of time, so no clock is read and nothing sleeps.
class WriterWatch {
 public:
  WriterWatch(int report, const fs::path& folder) : report_(report), events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(events_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO);
  }
  ~WriterWatch() { ::close(events_); }
  WriterWatch(const WriterWatch&) = delete;
  WriterWatch& operator=(const WriterWatch&) = delete;

  enum class Seen { save, write, nothing, writerGone };

  // Polls until a save is reported (or, with `untilWrite`, a file in the folder is created,
  // written to or renamed into place) or `limit` polls have passed; `polls` says how many passed
  // and `lastWrite` after how many polls the last write was seen.
  Seen poll(bool untilWrite, long limit, long& polls, long* lastWrite = nullptr) {
    for (polls = 0; polls < limit; ++polls) {
      char done = 0;
      const ssize_t got = ::read(report_, &done, 1);
      if (got == 1) return Seen::save;
      if (got == 0 || (got < 0 && errno != EAGAIN)) return Seen::writerGone;
      alignas(inotify_event) char buffer[4096];
      if (::read(events_, buffer, sizeof buffer) > 0) {
        if (untilWrite) return Seen::write;
        if (lastWrite != nullptr) *lastWrite = polls;
      }
    }
    return Seen::nothing;
  }
  bool nextSave() {
    long polls = 0;
    return poll(false, kNoLimit, polls) == Seen::save;
  }

  static constexpr long kNoLimit = std::numeric_limits<long>::max();

 private:
  int report_;
  int events_;
};

TEST_F(PinArchiveCrashTest, KilledWriterLeavesTheOldOrTheNewDocument) {
  const std::vector<PinSpec> first = capturePins(300, 1);
  const std::vector<PinSpec> second = capturePins(250, 1000);
  const PinStore store(folder() / "pins.json", ManualWallClock().clock());
  ASSERT_TRUE(store.save(first));

  std::mt19937 random(20260301);
  constexpr int kRounds = 20;
  int sawFirst = 0;
  int sawSecond = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int report[2];
    ASSERT_EQ(::pipe2(report, O_NONBLOCK), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(report[0]);
      writeForever(store, first, second, report[1]);
    }
    ::close(report[1]);

    // Measure how long the writing part of one save lasts (from its first write to its last),
    // then kill at a random point of the writing part of a later save (an odd or even number of
    // saves on, so both documents get their turn).
    bool reporting = false;
    {
      WriterWatch watch(report[0], folder());
      long writing = 0;
      long ignored = 0;
      reporting = watch.nextSave() && watch.poll(true, WriterWatch::kNoLimit, ignored) == WriterWatch::Seen::write &&
                  watch.poll(false, WriterWatch::kNoLimit, ignored, &writing) == WriterWatch::Seen::save &&
                  (round % 2 == 0 || watch.nextSave()) &&
                  watch.poll(true, WriterWatch::kNoLimit, ignored) == WriterWatch::Seen::write;
      if (reporting) watch.poll(false, std::uniform_int_distribution<long>(0, writing)(random), ignored);
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ::close(report[0]);
    ASSERT_TRUE(reporting) << "the writer stopped reporting";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

    const PinStore reader(store.fileURL(), ManualWallClock().clock());
    const auto contents = reader.read();
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->kind(), PinArchiveContents::Kind::pins) << "the archive was damaged";
    if (contents->pins() == first) {
      ++sawFirst;
    } else {
      ASSERT_EQ(contents->pins(), second) << "neither document";
      ++sawSecond;
    }
    ASSERT_EQ(storedJsonProblems(store.fileURL()), "");
    EXPECT_EQ(reader.preservedEntryCount(), 0u);
    EXPECT_FALSE(reader.mayHaveLostPins());
  }
  // Both documents were seen, so the kills did land at different points of the loop.
  EXPECT_GT(sawFirst, 0);
  EXPECT_GT(sawSecond, 0);
}

}  // namespace
}  // namespace zelvora
