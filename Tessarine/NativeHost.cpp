#include "Tessarine/NativeHost.hpp"

#include "Tessarine/BridgeConnector.hpp"
#include "Tessarine/FirstFrame.hpp"
#include "Tessarine/HostIO.hpp"
#include "Tessarine/Relay.hpp"

#include <filesystem>

namespace zelvora {
namespace {

void report(int fd, const std::string& line) {
  const std::string text = "Tessarine: " + line + "\n";
  writeAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), WriteTarget::stream);
}

// Nobody listening is the one failure worth waiting out after a launch; an unsafe folder or a
// foreign listener ends the attempts at once.
Result<int, ConnectFailure> connectAfterLaunch(const NativeHostEnvironment& environment) {
  environment.launcher->launchHostApp();
  for (int attempt = 0; attempt < connectAttemptsAfterLaunch; ++attempt) {
    environment.clock->wait(connectRetryDelay);
    auto connected = connectToBridge(environment.socketPath, environment.user);
    if (connected || connected.error() != ConnectFailure::noListener) {
      return connected;
    }
  }
  return make_unexpected(ConnectFailure::noListener);
}

void reportRefusal(const NativeHostEnvironment& environment, ConnectFailure failure) {
  switch (failure) {
    case ConnectFailure::noListener:
      report(environment.error, "could not connect to " + environment.socketPath);
      break;
    case ConnectFailure::unsafeFolder:
      report(environment.error,
             "refusing socket folder not private to this user: " +
                 std::filesystem::path(environment.socketPath).parent_path().string());
      break;
    case ConnectFailure::foreignListener:
      report(environment.error, "refusing socket served by another user: " + environment.socketPath);
      break;
  }
}

}  // namespace

HostExitStatus runNativeHost(const NativeHostEnvironment& environment) {
  auto first = readFirstFrame(environment.input);
  if (!first) {
    // An extension that disconnects before saying anything is no error.
    return first.error() == FirstFrameError::inputEnded ? HostExitStatus::success
                                                        : HostExitStatus::failure;
  }

  auto connected = connectToBridge(environment.socketPath, environment.user);
  if (!connected && connected.error() == ConnectFailure::noListener) {
    if (!first->launchApp) {
      return HostExitStatus::success;
    }
    connected = connectAfterLaunch(environment);
  }
  if (!connected) {
    reportRefusal(environment, connected.error());
    return HostExitStatus::failure;
  }

  const int socket = *connected;
  if (!writeAll(socket, first->bytes.data(), first->bytes.size(), WriteTarget::socket)) {
    ::close(socket);
    return HostExitStatus::failure;
  }
  first->bytes = std::vector<std::uint8_t>();  // frees up to 16 MiB the relay no longer needs
  relay(environment.input, environment.output, socket);
  ::close(socket);
  return HostExitStatus::success;
}

}  // namespace zelvora
