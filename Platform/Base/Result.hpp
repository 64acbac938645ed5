// Result<T, E>: the typed outcome of an operation that can fail. Any thread.
#pragma once

#include <tl/expected.hpp>

namespace zelvora {

template <class T, class E>
using Result = tl::expected<T, E>;

using tl::make_unexpected;
using tl::unexpected;

}  // namespace zelvora
