// A pin's activity as desktop notifications: one per activity with its own identifier, grouped per
// pin, the body naming what happened, permission asked once, and nothing at all without a service.
#include "Zelvora/ActivityNotifier.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"
#include "Platform/UI/testing/RecordingUserNotifications.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;

L10n english() {
  return L10n(std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr);
}

PinID pinNumbered(std::uint8_t n) {
  Uuid::Bytes bytes{};
  bytes[15] = n;
  return PinID(Uuid(bytes));
}

// A moment given in seconds since 1970, on the project's wall clock.
runtime::WallTime at(double unixSeconds) {
  return runtime::WallTime(std::chrono::duration<double>(unixSeconds - runtime::kUnixSecondsAtWallEpoch));
}

struct ActivityNotifierTest : ::testing::Test {
  runtime::TestEnv env;
  L10n l10n = english();
  ui::testing::RecordingUserNotifications service;
  ActivityNotifier notifier{env, l10n, service};
};

TEST_F(ActivityNotifierTest, TwoChangesOfOnePinASecondApartAreTwoNotificationsInOneThread) {
  const PinID pin = pinNumbered(1);
  env.setWallTime(at(1767225600.25));
  notifier.notify(PinActivity::changed(), "Build log", pin);
  env.setWallTime(at(1767225601.25));
  notifier.notify(PinActivity::changed(), "Build log", pin);

  ASSERT_EQ(service.posted.size(), 2u);
  const auto& first = service.posted[0];
  const auto& second = service.posted[1];
  EXPECT_EQ(first.identifier, pin.rawValue().text() + "-1767225600.25");
  EXPECT_EQ(second.identifier, pin.rawValue().text() + "-1767225601.25");
  EXPECT_EQ(first.threadIdentifier, pin.rawValue().text());
  EXPECT_EQ(second.threadIdentifier, first.threadIdentifier);
  EXPECT_EQ(first.title, "Build log");
  EXPECT_EQ(first.body, L10n::Notification(l10n).changed());
  // Posting does not wait for permission: the desktop decides what it shows.
  EXPECT_EQ(service.authorizationRequests, 0);
}

TEST_F(ActivityNotifierTest, TheIdentifierWritesTheTimeInItsShortestExactForm) {
  const PinID pin = pinNumbered(2);
  struct Case {
    double unixSeconds;
    const char* written;
  };
  const Case cases[] = {
      {1767225600.0, "1767225600"}, {1767225600.5, "1767225600.5"}, {1767225600.125, "1767225600.125"}};
  for (const auto& c : cases) {
    EXPECT_EQ(notificationIdentifier(pin, at(c.unixSeconds)), pin.rawValue().text() + "-" + c.written)
        << c.written;
  }
}

TEST_F(ActivityNotifierTest, TheBodySaysWhatHappenedAndPinsAreGroupedApart) {
  notifier.notify(PinActivity::settled(30), "Queue", pinNumbered(3));
  notifier.notify(PinActivity::changed(), "Zelvora", pinNumbered(4));

  ASSERT_EQ(service.posted.size(), 2u);
  EXPECT_EQ(service.posted[0].body, L10n::Notification(l10n).settled(30));
  EXPECT_NE(service.posted[0].body.find("30"), std::string::npos) << service.posted[0].body;
  EXPECT_EQ(service.posted[1].body, L10n::Notification(l10n).changed());
  EXPECT_NE(service.posted[0].threadIdentifier, service.posted[1].threadIdentifier);
}

TEST_F(ActivityNotifierTest, TurningAlertsOnTwiceAsksOnce) {
  notifier.requestAuthorizationIfNeeded();
  notifier.requestAuthorizationIfNeeded();
  EXPECT_EQ(service.authorizationRequests, 1);
}

TEST_F(ActivityNotifierTest, WithoutAServiceNothingIsAskedAndNothingPosted) {
  service.setAvailable(false);
  notifier.requestAuthorizationIfNeeded();
  notifier.notify(PinActivity::changed(), "Build log", pinNumbered(5));
  EXPECT_EQ(service.authorizationRequests, 0);
  EXPECT_TRUE(service.posted.empty());
  // A service that appears later is asked then: nothing was asked before.
  service.setAvailable(true);
  notifier.requestAuthorizationIfNeeded();
  EXPECT_EQ(service.authorizationRequests, 1);
}

}  // namespace
}  // namespace zelvora
