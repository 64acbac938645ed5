#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/SystemCalls.hpp"

namespace zelvora {
namespace {

// A write(2) that answers from a script: a negative entry fails with that errno, a positive one
// takes at most that many bytes.
struct ScriptedWrite {
  std::vector<int> script;
  std::string written;
  std::size_t calls = 0;

  WriteCall call() {
    return [this](int, const void* bytes, std::size_t count) -> ssize_t {
      const int step = calls < script.size() ? script[calls] : static_cast<int>(count);
      ++calls;
      if (step < 0) {
        errno = -step;
        return -1;
      }
      const auto taken = std::min(count, static_cast<std::size_t>(step));
      written.append(static_cast<const char*>(bytes), taken);
      return static_cast<ssize_t>(taken);
    };
  }
};

TEST(SystemCalls, WriteAllGoesOnAfterInterruptionsAndShortWritesAndStopsAtAFailure) {
  struct Case {
    const char* name;
    std::vector<int> script;
    bool succeeds;
    std::string written;
  };
  const std::vector<Case> cases{
      {"interrupted twice, then whole", {-EINTR, -EINTR}, true, "hello world"},
      {"three bytes at a time with an interruption between", {3, -EINTR, 3, 3}, true, "hello world"},
      {"a real failure ends it", {4, -EIO}, false, "hell"},
      {"a write of nothing ends it", {0}, false, ""},
      {"a full non-blocking pipe is a failure here, not a retry", {-EAGAIN}, false, ""},
  };
  for (const auto& c : cases) {
    ScriptedWrite write;
    write.script = c.script;
    EXPECT_EQ(writeAll(3, "hello world", write.call()), c.succeeds) << c.name;
    EXPECT_EQ(write.written, c.written) << c.name;
  }
}

TEST(SystemCalls, OnlyAnInterruptionIsMadeAgainAndTheLastErrnoStays) {
  int calls = 0;
  const auto interruptedOnce = retryingInterrupts([&] {
    errno = ++calls == 1 ? EINTR : 0;
    return calls == 1 ? -1 : 7;
  });
  EXPECT_EQ(interruptedOnce, 7);
  EXPECT_EQ(calls, 2);

  calls = 0;
  const auto failed = retryingInterrupts([&] {
    ++calls;
    errno = EBADF;
    return -1;
  });
  EXPECT_EQ(failed, -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace zelvora
