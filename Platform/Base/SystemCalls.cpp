#include "Platform/Base/SystemCalls.hpp"

#include <unistd.h>

namespace zelvora {

bool writeAll(int fd, std::string_view bytes) { return writeAll(fd, bytes, ::write); }

bool writeAll(int fd, std::string_view bytes, const WriteCall& write) {
  while (!bytes.empty()) {
    const ssize_t written = retryingInterrupts([&] { return write(fd, bytes.data(), bytes.size()); });
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ssize_t readRetrying(int fd, void* buffer, std::size_t size) {
  return retryingInterrupts([&] { return ::read(fd, buffer, size); });
}

}  // namespace zelvora
