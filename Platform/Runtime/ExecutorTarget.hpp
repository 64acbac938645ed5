// The concrete executor behind an Executor, or null when it holds another type. asio 1.22's
// any_io_executor::target<T>() casts without checking the type, so always come through here.
// Internal to Platform/Runtime. Any thread.
#pragma once

#include <typeinfo>

#include "Platform/Runtime/Executor.hpp"

namespace zelvora::runtime::detail {

template <class Concrete>
const Concrete* executorTarget(const Executor& executor) {
  if (!executor || executor.target_type() != typeid(Concrete)) return nullptr;
  return executor.target<Concrete>();
}

}  // namespace zelvora::runtime::detail
