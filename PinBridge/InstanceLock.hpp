// The lock that lets Zelvora run once per user and display: the running copy holds it for its whole
// life, a second start finds it held and leaves, and Tessarine looks at it before starting the
// program. Lives beside the socket-path rule because both programs must reach the same file; like
// that rule it reads only the process's surroundings. Any thread.
#pragma once

#include <optional>
#include <string>

#include "PinBridge/BridgeSocketPath.hpp"

namespace zelvora::InstanceLock {

// "$XDG_RUNTIME_DIR/zelvora-instance-<display>.lock" when that variable is absolute, else
// "<data folder>/Zelvora/instance-<display>.lock" (the data folder of BridgeSocketPath); without a
// display the "-<display>" part is left out. The display is the value of DISPLAY with every byte
// other than a letter, a digit, '.', ':', '_' or '-' written as "%XX", so that it stays one file
// name. Nothing when neither folder is known.
std::optional<std::string> lockPath(const SocketPathInputs& inputs, const std::optional<std::string>& display);

// lockPath() of the running process's surroundings and its DISPLAY.
std::optional<std::string> currentLockPath();

// Whether a running copy holds the lock at `path`; looks without taking it. A missing file, or one
// that belongs to another user, is no running copy.
bool isHeld(const std::string& path);

}  // namespace zelvora::InstanceLock
