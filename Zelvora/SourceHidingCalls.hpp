// The shell's calls into the source-hiding manager, which is an actor: each runs on its executor
// and is awaited from wherever the shell is. Any executor.
#pragma once

#include <memory>
#include <utility>

#include "PinEngine/SourceHidingManager.hpp"
#include "Platform/Runtime/CallOn.hpp"

namespace zelvora {

// Runs `member` of the manager on its executor and waits for it to end.
inline runtime::Async<void> callOnHidingManager(std::shared_ptr<SourceHidingManager> hiding,
                                                runtime::Async<void> (SourceHidingManager::*member)()) {
  const runtime::Executor executor = hiding->executor();
  auto call = [hiding, member]() { return ((*hiding).*member)(); };
  co_await runtime::callOn(executor, std::move(call));
}

}  // namespace zelvora
