// Registrations cancelled from many threads at once, and let go on yet another: each release runs
// exactly once, on the registrar's executor. Runs under ThreadSanitizer too.
#include "PinCore/Registration.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

constexpr int kRegistrations = 200;
constexpr int kCancellersEach = 4;

TEST(RegistrationThreaded, ConcurrentCancelsReleaseOnceOnTheRegistrar) {
  runtime::ThreadedEnv env(4);
  runtime::Executor registrar = env.makeSerial("registrar");
  int releases = 0;  // plain on purpose: only the registrar touches it, ThreadSanitizer checks that
  std::atomic<int> releasedElsewhere{0};

  std::vector<RegistrationRef> registrations;
  for (int index = 0; index < kRegistrations; ++index) {
    registrations.push_back(Registration::make(env, registrar, "release", [&] {
      ++releases;
      if (!runtime::isCurrent(registrar)) ++releasedElsewhere;
    }));
  }
  for (const RegistrationRef& registration : registrations) {
    for (int canceller = 0; canceller < kCancellersEach; ++canceller) {
      auto cancel = [registration]() -> runtime::Async<void> {
        registration->cancel();
        co_return;
      };
      runtime::spawn(env, env.concurrent(), "cancel", std::move(cancel));
    }
  }
  registrations.clear();  // the tasks may hold the last references
  ASSERT_TRUE(env.waitForTasks(30s));

  auto count = [&] { return releases; };
  int seen = -1;
  auto read = [&]() -> runtime::Async<void> {
    auto onRegistrar = runtime::callOn(registrar, std::move(count));
    seen = co_await std::move(onRegistrar);
  };
  runtime::spawn(env, env.concurrent(), "read", std::move(read));
  ASSERT_TRUE(env.waitForTasks(30s));
  EXPECT_EQ(seen, kRegistrations);
  EXPECT_EQ(releasedElsewhere, 0);
}

}  // namespace
}  // namespace zelvora
