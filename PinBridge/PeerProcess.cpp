#include "PinBridge/PeerProcess.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "PinBridge/BridgeConstants.hpp"

namespace zelvora {
namespace {

bool isTrustedEntry(const std::optional<ProcessSource::FileEntry>& entry, bool mustBeFile) {
  if (!entry || entry->owner != 0 || (entry->mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  return mustBeFile ? S_ISREG(entry->mode) : S_ISDIR(entry->mode);
}

// Every folder above the file must be root's and closed to others, or someone else could swap
// the file for another while it keeps its name.
bool isTrustedInstall(const std::string& path, const ProcessSource& source) {
  if (!isTrustedEntry(source.fileEntry(path), true)) return false;
  std::string folder = path;
  while (true) {
    auto slash = folder.find_last_of('/');
    if (slash == std::string::npos) return false;
    folder.resize(slash == 0 ? 1 : slash);
    if (!isTrustedEntry(source.fileEntry(folder), false)) return false;
    if (folder == "/") return true;
  }
}

// The socket option that hands out a pidfd of the peer (Linux 6.5). Older C library headers lack
// it; the kernel's value is the same on every architecture but these two.
#ifdef SO_PEERPIDFD
constexpr int kPeerPidfdOption = SO_PEERPIDFD;
#elif defined(__hppa__)
constexpr int kPeerPidfdOption = 0x404B;
#elif defined(__sparc__)
constexpr int kPeerPidfdOption = 0x0056;
#else
constexpr int kPeerPidfdOption = 77;
#endif

bool hasExited(int pidfd) {
  pollfd entry{pidfd, POLLIN, 0};
  return ::poll(&entry, 1, 0) != 0;  // readable once the process has exited; an error counts too
}

}  // namespace

int PeerProcess::pinPeer(int socket, pid_t credentialPID) {
  int pidfd = -1;
  socklen_t size = sizeof pidfd;
  if (::getsockopt(socket, SOL_SOCKET, kPeerPidfdOption, &pidfd, &size) == 0 && size == sizeof pidfd && pidfd >= 0) {
    return pidfd;
  }
  if (credentialPID < 1) return -1;
  return static_cast<int>(::syscall(SYS_pidfd_open, credentialPID, 0));
}

std::optional<std::string> PeerProcess::parentBundleID() const {
  if (parentIdentity && parentIdentity->isValid) return parentIdentity->browserID;
  return std::nullopt;
}

std::optional<BrowserIdentity> PeerProcess::identifyBrowser(const std::string& executablePath,
                                                            const ProcessSource& source) {
  for (const auto& [browserID, paths] : BridgeConstants::trustedBrowserInstalls()) {
    for (const auto& path : paths) {
      if (path == executablePath) return BrowserIdentity{browserID, isTrustedInstall(path, source)};
    }
  }
  return std::nullopt;
}

PeerProcess PeerProcess::describe(uid_t uid, pid_t pid, const ProcessSource& source) {
  PeerProcess peer;
  peer.uid = uid;
  if (pid < 1) return peer;
  peer.pid = pid;

  auto before = source.status(pid);
  if (!before) return peer;
  auto executable = source.executablePath(pid);

  std::optional<ProcessSource::Status> parentBefore;
  std::optional<std::string> parentExecutable;
  if (before->parentPID != 0) {
    parentBefore = source.status(before->parentPID);
    if (parentBefore) parentExecutable = source.executablePath(before->parentPID);
  }

  auto after = source.status(pid);
  if (!after || after->startTime != before->startTime || after->parentPID != before->parentPID) {
    return peer;  // the id now names another process: describe nothing more of it
  }
  peer.executablePath = executable;
  if (!parentBefore) return peer;
  auto parentAfter = source.status(before->parentPID);
  if (!parentAfter || parentAfter->startTime != parentBefore->startTime) return peer;

  peer.parentPID = before->parentPID;
  peer.parentExecutablePath = parentExecutable;
  if (parentExecutable) peer.parentIdentity = identifyBrowser(*parentExecutable, source);
  return peer;
}

std::optional<PeerProcess> PeerProcess::inspect(int socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
    return std::nullopt;
  }
  if (credentials.pid < 1) return PeerProcess{credentials.uid, 0, {}, {}, {}, {}};

  int pidfd = pinPeer(socket, credentials.pid);
  if (pidfd < 0) return PeerProcess{credentials.uid, credentials.pid, {}, {}, {}, {}};
  LinuxProcessSource source;
  PeerProcess peer = describe(credentials.uid, credentials.pid, source);
  bool exited = hasExited(pidfd);
  ::close(pidfd);
  if (exited) return PeerProcess{credentials.uid, credentials.pid, {}, {}, {}, {}};
  return peer;
}

}  // namespace zelvora
