// X11AtspiTrust: the permissions on X11. Every X client may read every window, so screen recording
// is always granted. Accessibility is granted when the accessibility bus answers and toolkit
// accessibility is on (org.a11y.Status IsEnabled on the session bus): only then do applications
// expose their element trees. Asking for it switches IsEnabled on; applications started from then
// on expose their trees, those already running keep what they had. Each check asks the session
// bus, with the messaging time-out. Any thread.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/PrivacyAccess.hpp"

namespace zelvora::desktop::x11 {

class X11AtspiTrust final : public PrivacyAccess {
 public:
  explicit X11AtspiTrust(std::chrono::milliseconds timeout);

  bool preflightScreenCaptureAccess() override { return true; }
  bool requestScreenCaptureAccess() override { return true; }
  bool isProcessTrustedWithOptions(bool prompt) override;

 private:
  // The session bus connection, opened on first use and again after it broke.
  dbus::DBusConnection* connection();

  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::unique_ptr<dbus::DBusConnection> connection_;
};

}  // namespace zelvora::desktop::x11
