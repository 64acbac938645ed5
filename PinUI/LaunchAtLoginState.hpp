// LaunchAtLoginState: whether Zelvora opens at login, as the General page shows it. Plain value;
// any thread.
#pragma once

namespace zelvora {

enum class LaunchAtLoginState {
  enabled,           // registered to open at login
  disabled,          // not registered
  requiresApproval,  // registered, waiting for the user's approval in the system's settings
  unavailable,       // the login-item service cannot be used; the settings carry the reason
};

}  // namespace zelvora
