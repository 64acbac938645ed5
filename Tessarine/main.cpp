// Tessarine: the native-messaging host that a Chromium-family browser starts for the extension.
// It links the extension's native port (standard input and output) to Zelvora's bridge socket.
#include "PinBridge/BridgeSocketPath.hpp"
#include "PinBridge/InstanceLock.hpp"
#include "Tessarine/AppLauncher.hpp"
#include "Tessarine/HostClock.hpp"
#include "Tessarine/NativeHost.hpp"

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
  // A write past a file-size limit must fail with EFBIG rather than end the host.
  std::signal(SIGXFSZ, SIG_IGN);
  // A peer that went away must turn writes into errors, not end the host.
  std::signal(SIGPIPE, SIG_IGN);

  zelvora::RealHostClock clock;
  zelvora::DetachedAppLauncher launcher(zelvora::hostAppExecutable(argc > 0 ? argv[0] : ""),
                                        zelvora::InstanceLock::currentLockPath());
  zelvora::NativeHostEnvironment environment;
  environment.socketPath = zelvora::BridgeSocketPath::defaultSocketPath();
  environment.user = ::getuid();
  environment.clock = &clock;
  environment.launcher = &launcher;
  return static_cast<int>(zelvora::runNativeHost(environment));
}
