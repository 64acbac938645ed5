#include "Zelvora/ActivityNotifier.hpp"

#include <array>
#include <charconv>

#include "PinUI/L10nAccessors.hpp"

namespace zelvora {

std::string notificationIdentifier(const PinID& pin, runtime::WallTime now) {
  const double seconds = now.time_since_epoch().count() + static_cast<double>(runtime::kUnixSecondsAtWallEpoch);
  std::array<char, 64> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), seconds);
  return pin.rawValue().text() + "-" + std::string(text.data(), written.ptr);
}

ActivityNotifier::ActivityNotifier(runtime::Env& env, const L10n& l10n, ui::UserNotifications& notifications)
    : env_(env), l10n_(l10n), notifications_(notifications) {}

void ActivityNotifier::requestAuthorizationIfNeeded() {
  if (requested_ || !notifications_.isAvailable()) return;
  requested_ = true;
  notifications_.requestAuthorization();
}

void ActivityNotifier::notify(const PinActivity& activity, const std::string& title, const PinID& pin) {
  if (!notifications_.isAvailable()) return;
  const L10n::Notification texts(l10n_);
  const auto settled = activity.settledSeconds();
  notifications_.add(ui::NotificationRequest{
      .identifier = notificationIdentifier(pin, env_.wallNow()),
      .title = title,
      .body = settled ? texts.settled(*settled) : texts.changed(),
      .threadIdentifier = pin.rawValue().text(),
  });
}

}  // namespace zelvora
