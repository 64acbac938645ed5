// RecordingUserNotifications: a notification service of tests that records the permission
// requests and the notifications posted, and is there or not as the test says. Test thread only.
#pragma once

#include <vector>

#include "Platform/UI/Model/UserNotifications.hpp"

namespace zelvora::ui::testing {

class RecordingUserNotifications final : public UserNotifications {
 public:
  explicit RecordingUserNotifications(bool available = true) : available_(available) {}

  bool isAvailable() override { return available_; }
  void requestAuthorization() override { ++authorizationRequests; }
  void add(const NotificationRequest& request) override { posted.push_back(request); }

  void setAvailable(bool available) { available_ = available; }

  int authorizationRequests = 0;
  std::vector<NotificationRequest> posted;

 private:
  bool available_;
};

}  // namespace zelvora::ui::testing
