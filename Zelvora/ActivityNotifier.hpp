// ActivityNotifier: posts a pin's activity (its content changed, or settled after a change) as a
// desktop notification titled with the pin's title, grouped per pin, and asks once per run for
// permission to notify. Without a notification service nothing is asked and nothing is posted.
// Posting does not wait for permission: the desktop decides what it shows. Main actor only.
#pragma once

#include <string>

#include "PinCore/ChangeWatching.hpp"
#include "PinCore/PinID.hpp"
#include "PinUI/L10n.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/UI/Model/UserNotifications.hpp"

namespace zelvora {

// The identifier of one posting: the pin's identifier, a hyphen and the time in seconds since
// 1970, written with its fraction in the shortest form that reads back to the same value.
std::string notificationIdentifier(const PinID& pin, runtime::WallTime now);

class ActivityNotifier {
 public:
  // All three outlive the notifier.
  ActivityNotifier(runtime::Env& env, const L10n& l10n, ui::UserNotifications& notifications);

  bool isAvailable() const { return notifications_.isAvailable(); }
  // Asks for permission the first time only, and only with a service.
  void requestAuthorizationIfNeeded();
  void notify(const PinActivity& activity, const std::string& title, const PinID& pin);

 private:
  runtime::Env& env_;
  const L10n& l10n_;
  ui::UserNotifications& notifications_;
  bool requested_ = false;
};

}  // namespace zelvora
