// UserNotifications: the desktop's notification service, as the program posts to it: whether a
// service is there at all, the one request for permission to notify, and notifications delivered
// at once. The desktop decides whether and how a notification is shown; nothing here waits for or
// reports its answer. Main actor only.
#pragma once

#include <string>

namespace zelvora::ui {

// One notification, shown now with the service's default sound.
struct NotificationRequest {
  // Unique per posting, so that each is a notification of its own.
  std::string identifier;
  std::string title;
  std::string body;
  // Notifications of one thread belong together (one pin's); a service without grouping ignores it.
  std::string threadIdentifier;

  friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

class UserNotifications {
 public:
  virtual ~UserNotifications() = default;

  // Whether a notification service is there to post to.
  virtual bool isAvailable() = 0;
  // Asks for permission to show alerts with sound; the answer is not reported.
  virtual void requestAuthorization() = 0;
  // Delivers now; a failure is dropped.
  virtual void add(const NotificationRequest& request) = 0;
};

}  // namespace zelvora::ui
