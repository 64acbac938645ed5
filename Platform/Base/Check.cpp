#include "Platform/Base/Check.hpp"

#include <cstdio>
#include <cstdlib>

namespace zelvora::detail {

void checkFailed(const char* condition, const char* message, const char* file, int line) noexcept {
  std::fprintf(stderr, "Zelvora: invariant broken at %s:%d: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace zelvora::detail
