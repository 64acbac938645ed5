// PrivacyAccess: the permissions the user grants this program: screen recording (reading other
// applications' window contents) and Accessibility trust (reading and driving their element
// trees), with the checks and the requests that ask the user. Trust itself is read through
// Accessibility::isProcessTrusted. Implementations accept calls from any thread.
#pragma once

namespace zelvora::desktop {

class PrivacyAccess {
 public:
  virtual ~PrivacyAccess() = default;

  // Whether screen recording is allowed now; never asks the user.
  virtual bool preflightScreenCaptureAccess() = 0;
  // Asks the system to let the user allow screen recording; answers whether it is allowed now.
  virtual bool requestScreenCaptureAccess() = 0;
  // Whether the program is trusted for Accessibility; with `prompt` the system asks the user to
  // trust it when it is not.
  virtual bool isProcessTrustedWithOptions(bool prompt) = 0;
};

// What a desktop without these permissions answers (X11 lets every client read every window and
// its element tree): both granted, requests answered at once.
class GrantedPrivacyAccess final : public PrivacyAccess {
 public:
  bool preflightScreenCaptureAccess() override { return true; }
  bool requestScreenCaptureAccess() override { return true; }
  bool isProcessTrustedWithOptions(bool) override { return true; }
};

}  // namespace zelvora::desktop
