// The rule that places the bridge's per-user Unix socket. Zelvora listens there and Tessarine
// connects there; both must reach the same path, so this library reads nothing but the process's
// own user, its password-database home and two XDG variables. No asio, no runtime. Any thread.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace zelvora {

// What the rule reads from the process's surroundings, gathered so that the rule itself is pure.
struct SocketPathInputs {
  uid_t uid = 0;
  std::optional<std::string> xdgDataHome;    // "$XDG_DATA_HOME", when set
  std::optional<std::string> xdgRuntimeDir;  // "$XDG_RUNTIME_DIR", when set
  std::optional<std::string> passwordHome;   // the user's home from the password database
};

namespace BridgeSocketPath {

// A path of this many UTF-8 bytes or more is too close to the socket address's capacity, so the
// short fallback folder is used instead.
inline constexpr std::size_t longPathThreshold = 96;

// The user's data folder: "$XDG_DATA_HOME" when it is absolute, else "<home>/.local/share".
// Nothing when neither is known.
std::optional<std::string> applicationSupportFolder(const SocketPathInputs& inputs);

// "<data folder>/Zelvora/bridge.sock" when shorter than 96 bytes; otherwise "bridge.sock" in the
// fallback folder ("$XDG_RUNTIME_DIR/zelvora-<uid>" when that variable is absolute, else
// "/tmp/zelvora-<uid>"), which is used unchanged. Creates nothing on disk.
std::string socketPath(const SocketPathInputs& inputs);

// The fallback folder alone, as the rule above names it.
std::string fallbackFolder(const SocketPathInputs& inputs);

// The inputs of the running process: getuid(), its password entry (never "$HOME", which a
// browser may have changed for the programs it starts) and the two variables.
SocketPathInputs currentInputs();

// socketPath(currentInputs()), computed anew on every call.
std::string defaultSocketPath();

}  // namespace BridgeSocketPath
}  // namespace zelvora
