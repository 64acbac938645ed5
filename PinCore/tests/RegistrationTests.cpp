#include "PinCore/Registration.hpp"

#include <gtest/gtest.h>

#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

struct RegistrationTests : ::testing::Test {
  runtime::TestEnv env;
  runtime::Executor registrar = env.makeSerial("registrar");
  int releases = 0;
  bool releasedOnRegistrar = false;

  RegistrationRef make() {
    return Registration::make(env, registrar, "release", [this] {
      ++releases;
      releasedOnRegistrar = runtime::isCurrent(registrar);
    });
  }
};

TEST_F(RegistrationTests, cancellingTwiceAndLettingGoReleaseOnceOnTheRegistrar) {
  RegistrationRef registration = make();
  registration->cancel();
  EXPECT_FALSE(registration->isActive());
  EXPECT_EQ(releases, 0) << "the release is posted, never run inside cancel()";
  registration->cancel();
  registration.reset();
  env.runUntilIdle();
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(releasedOnRegistrar);
}

TEST_F(RegistrationTests, theLastHolderLettingGoCancels) {
  RegistrationRef first = make();
  RegistrationRef second = first;
  first.reset();
  env.runUntilIdle();
  EXPECT_EQ(releases, 0);
  EXPECT_TRUE(second->isActive());
  second.reset();
  env.runUntilIdle();
  EXPECT_EQ(releases, 1);
}

TEST_F(RegistrationTests, anInPlaceReleaseRunsOnceInsideTheCancelThatEndsIt) {
  RegistrationRef cancelled = Registration::makeReleasingInPlace([this] { ++releases; });
  cancelled->cancel();
  EXPECT_EQ(releases, 1) << "freed before cancel() returns, nothing run in between";
  cancelled->cancel();
  cancelled.reset();

  RegistrationRef dropped = Registration::makeReleasingInPlace([this] { ++releases; });
  dropped.reset();
  EXPECT_EQ(releases, 2);
  env.runUntilIdle();
  EXPECT_EQ(releases, 2);
}

}  // namespace
}  // namespace zelvora
