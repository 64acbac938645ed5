#include "Tessarine/HostIO.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Base/SystemCalls.hpp"

namespace zelvora {
namespace {

constexpr int writabilityWaitMilliseconds = 50;

ssize_t writeSome(int fd, const std::uint8_t* bytes, std::size_t count, WriteTarget target) {
  if (target == WriteTarget::socket) {
    return ::send(fd, bytes, count, MSG_NOSIGNAL);
  }
  return ::write(fd, bytes, count);
}

void waitUntilWritable(int fd) {
  pollfd entry{fd, POLLOUT, 0};
  ::poll(&entry, 1, writabilityWaitMilliseconds);
}

}  // namespace

bool readExact(int fd, std::uint8_t* destination, std::size_t count) {
  std::size_t offset = 0;
  while (offset < count) {
    const ssize_t got = readRetrying(fd, destination + offset, count - offset);
    if (got <= 0) return false;
    offset += static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> readExact(int fd, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  if (!readExact(fd, bytes.data(), count)) {
    return std::nullopt;
  }
  return bytes;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count, WriteTarget target) {
  std::size_t offset = 0;
  while (offset < count) {
    const ssize_t written = writeSome(fd, bytes + offset, count - offset, target);
    if (written > 0) {
      offset += static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitUntilWritable(fd);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace zelvora
