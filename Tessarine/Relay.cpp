#include "Tessarine/Relay.hpp"

#include "Tessarine/HostIO.hpp"
#include "Platform/Base/SystemCalls.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <unistd.h>

namespace zelvora {
namespace {

constexpr std::size_t chunkBytes = 65536;
constexpr short endedEvents = POLLERR | POLLHUP | POLLNVAL;

enum class Step { carryOn, end };

// Moves one chunk from `from` to `to` when `from` is readable; ends when it only reports an end.
Step serve(const pollfd& entry, int to, WriteTarget target, std::array<std::uint8_t, chunkBytes>& chunk) {
  if (entry.revents & POLLIN) {
    const ssize_t got = readRetrying(entry.fd, chunk.data(), chunk.size());
    if (got < 1) {
      return Step::end;
    }
    return writeAll(to, chunk.data(), static_cast<std::size_t>(got), target) ? Step::carryOn : Step::end;
  }
  return (entry.revents & endedEvents) ? Step::end : Step::carryOn;
}

}  // namespace

void relay(int input, int output, int socket) {
  std::array<std::uint8_t, chunkBytes> chunk{};
  std::array<pollfd, 2> fds{{{input, POLLIN, 0}, {socket, POLLIN, 0}}};
  for (;;) {
    fds[0].revents = 0;
    fds[1].revents = 0;
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    if (serve(fds[0], socket, WriteTarget::socket, chunk) == Step::end) {
      return;
    }
    if (serve(fds[1], output, WriteTarget::stream, chunk) == Step::end) {
      return;
    }
  }
}

}  // namespace zelvora
