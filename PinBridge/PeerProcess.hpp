// The description of the process at the other end of a bridge connection and of its parent (the
// browser that started it), as the peer check sees it. A value; any thread. `inspect` runs on the
// bridge server's executor, once per accepted connection.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "PinBridge/ProcessSource.hpp"

namespace zelvora {

// Which browser an executable is, taken from where it lies: `isValid` only when the file and every
// folder above it belong to root and no one else may write them. Linux has no code signatures;
// the install place is the identity, never a name a process gives itself.
struct BrowserIdentity {
  std::string browserID;
  bool isValid = false;
  friend bool operator==(const BrowserIdentity&, const BrowserIdentity&) = default;
};

struct PeerProcess {
  uid_t uid = 0;
  pid_t pid = 0;  // 0 when the socket gave none
  std::optional<std::string> executablePath;
  std::optional<pid_t> parentPID;
  std::optional<std::string> parentExecutablePath;
  std::optional<BrowserIdentity> parentIdentity;

  friend bool operator==(const PeerProcess&, const PeerProcess&) = default;

  // The parent browser's identifier, only when its identity is valid.
  std::optional<std::string> parentBundleID() const;

  // Describes a connected Unix socket's peer: its credentials from the socket, the rest from
  // /proc while the process is pinned. Nothing when the socket gives no credentials.
  static std::optional<PeerProcess> inspect(int socket);

  // A pidfd of the process at the other end of `socket`, which keeps /proc from being read for
  // another process that took over its id: the connection's own (SO_PEERPIDFD) when the kernel
  // offers one, which names the process that connected even if its id was reused since; else one
  // opened by `credentialPID`. -1 when neither can be had. The caller closes it.
  static int pinPeer(int socket, pid_t credentialPID);

  // The description of process `pid` of user `uid`, read from `source`. The process's start time
  // is compared before and after, so a process id reused while reading yields a description
  // without executable and parent; the parent is guarded the same way.
  static PeerProcess describe(uid_t uid, pid_t pid, const ProcessSource& source);

  // The browser an executable path is, from the install table; nothing when the path is none of
  // the known installs.
  static std::optional<BrowserIdentity> identifyBrowser(const std::string& executablePath,
                                                        const ProcessSource& source);
};

}  // namespace zelvora
