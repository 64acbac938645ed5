#include "PinBridge/BridgeListeningSocket.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zelvora::detail {
namespace {

std::error_code lastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

std::error_code failure(int code) { return std::error_code(code, std::generic_category()); }

// mkdir -p where every folder created gets 0700.
bool createFolders(const std::string& folder) {
  std::string path;
  std::size_t position = 0;
  while (position != std::string::npos) {
    position = folder.find('/', position + 1);
    path = folder.substr(0, position);
    if (path.empty()) continue;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::size_t maxSocketPathBytes() { return sizeof(sockaddr_un::sun_path) - 1; }

Result<void, std::error_code> secureSocketFolder(const std::string& folder) {
  if (!createFolders(folder)) return make_unexpected(lastError());
  if (folder == "/tmp" || folder == "/var/tmp" || folder == "/private/tmp") return {};
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return make_unexpected(lastError());
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return make_unexpected(failure(EPERM));
  if ((info.st_mode & 0077) != 0) ::chmod(folder.c_str(), 0700);
  return {};
}

Result<int, std::error_code> lockSingleInstance(const std::string& dataFolder) {
  std::error_code ignored;
  std::filesystem::create_directories(dataFolder, ignored);
  const std::string path = dataFolder + "/bridge.lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return make_unexpected(lastError());
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int code = errno;
    ::close(fd);
    return make_unexpected(failure(code == EWOULDBLOCK ? EADDRINUSE : code));
  }
  return fd;
}

Result<int, std::error_code> openListeningSocket(const std::string& socketPath) {
  ::unlink(socketPath.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return make_unexpected(lastError());
  if (socketPath.size() > maxSocketPathBytes()) {
    ::close(fd);
    return make_unexpected(failure(ENAMETOOLONG));
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    auto error = lastError();
    ::close(fd);
    return make_unexpected(error);
  }
  if (::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
    auto error = lastError();
    ::close(fd);
    ::unlink(socketPath.c_str());
    return make_unexpected(error);
  }
  return fd;
}

}  // namespace zelvora::detail
