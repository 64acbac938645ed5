#include "Tessarine/BridgeConnector.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zelvora {
namespace {

// A folder that does not exist yet is the application's to create, so it only means nobody
// listens. One that exists must be a real folder private to the user: anyone else who can write
// there could put a socket of their own in its place and collect what the browser sends.
Result<void, ConnectFailure> checkSocketFolder(const std::string& socketPath, uid_t user) {
  const std::string folder = std::filesystem::path(socketPath).parent_path().string();
  struct stat status {};
  if (::lstat(folder.empty() ? "." : folder.c_str(), &status) != 0) {
    return make_unexpected(ConnectFailure::noListener);
  }
  const bool isPrivateFolder =
      S_ISDIR(status.st_mode) && status.st_uid == user && (status.st_mode & 077) == 0;
  if (!isPrivateFolder) {
    return make_unexpected(ConnectFailure::unsafeFolder);
  }
  return {};
}

bool listenerRunsAs(int fd, uid_t user) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials) {
    return false;
  }
  return credentials.uid == user;
}

}  // namespace

Result<int, ConnectFailure> connectToBridge(const std::string& socketPath, uid_t user) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must fit the address; a longer path is never connected.
  if (socketPath.empty() || socketPath.size() + 1 > sizeof address.sun_path) {
    return make_unexpected(ConnectFailure::noListener);
  }
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

  if (auto folder = checkSocketFolder(socketPath, user); !folder) {
    return make_unexpected(folder.error());
  }

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return make_unexpected(ConnectFailure::noListener);
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return make_unexpected(ConnectFailure::noListener);
  }
  if (!listenerRunsAs(fd, user)) {
    ::close(fd);
    return make_unexpected(ConnectFailure::foreignListener);
  }
  return fd;
}

}  // namespace zelvora
