#include "PinBridge/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zelvora::InstanceLock {
namespace {

bool isAbsolute(const std::optional<std::string>& path) { return path && !path->empty() && path->front() == '/'; }

bool keepsAsItIs(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
         c == '_' || c == '-';
}

// DISPLAY comes from outside: escaped, it can neither leave the folder nor name another file.
std::string fileNamePart(const std::string& display) {
  std::string part;
  for (const char c : display) {
    const auto byte = static_cast<unsigned char>(c);
    if (keepsAsItIs(byte)) {
      part += c;
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    part += escaped;
  }
  return part;
}

}  // namespace

std::optional<std::string> lockPath(const SocketPathInputs& inputs, const std::optional<std::string>& display) {
  const std::string suffix = display && !display->empty() ? "-" + fileNamePart(*display) : "";
  if (isAbsolute(inputs.xdgRuntimeDir)) {
    std::string folder = *inputs.xdgRuntimeDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return folder + "/zelvora-instance" + suffix + ".lock";
  }
  if (auto data = BridgeSocketPath::applicationSupportFolder(inputs)) return *data + "/Zelvora/instance" + suffix + ".lock";
  return std::nullopt;
}

std::optional<std::string> currentLockPath() {
  const char* display = std::getenv("DISPLAY");
  return lockPath(BridgeSocketPath::currentInputs(),
                  display ? std::optional<std::string>(display) : std::nullopt);
}

bool isHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // Only this user's copy counts: a lock file of another user says nothing about ours.
  struct stat status {};
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  const bool held = ::fstat(fd, &status) == 0 && status.st_uid == ::getuid() &&
                    ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

}  // namespace zelvora::InstanceLock
