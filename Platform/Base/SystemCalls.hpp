// SystemCalls: the system calls a signal can interrupt, retried in one place. A call that fails
// with EINTR did nothing and is simply made again; every other result, errno included, goes back
// to the caller unchanged. Any thread.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string_view>

#include <sys/types.h>

namespace zelvora {

// Makes `call` (returning a count, a descriptor or a process id; negative with errno on failure)
// again for as long as it fails with EINTR.
template <class Call>
auto retryingInterrupts(Call&& call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// The write(2) that writeAll uses; tests give one that is interrupted or writes a little at a time.
using WriteCall = std::function<ssize_t(int fd, const void* bytes, std::size_t count)>;

// Writes all of `bytes` to a blocking descriptor, across short writes and interruptions; false
// when a write fails or writes nothing.
bool writeAll(int fd, std::string_view bytes);
bool writeAll(int fd, std::string_view bytes, const WriteCall& write);

// read(2), made again when interrupted.
ssize_t readRetrying(int fd, void* buffer, std::size_t size);

}  // namespace zelvora
