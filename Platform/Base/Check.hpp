// ZELVORA_CHECK: an invariant that must hold; a broken one is a programming fault, so the
// process reports where and stops rather than carrying corrupted state on. Any thread.
#pragma once

namespace zelvora::detail {
[[noreturn]] void checkFailed(const char* condition, const char* message, const char* file, int line) noexcept;
}  // namespace zelvora::detail

#define ZELVORA_CHECK(condition, message)                                                  \
  do {                                                                                     \
    if (!(condition)) [[unlikely]] {                                                       \
      ::zelvora::detail::checkFailed(#condition, (message), __FILE__, __LINE__);           \
    }                                                                                      \
  } while (false)
