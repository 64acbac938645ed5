#include "Platform/Runtime/MainLoop.hpp"

#include "Platform/Runtime/MainLoopExecutor.hpp"

namespace zelvora::runtime {

MainLoopGate::MainLoopGate(std::shared_ptr<MainLoop> loop)
    : core_(std::make_shared<detail::MainLoopCore>(std::move(loop))) {}

MainLoopGate::~MainLoopGate() { close(); }

Executor MainLoopGate::executor() const { return detail::MainLoopExecutor(core_); }

void MainLoopGate::close() {
  std::shared_ptr<MainLoop> released;
  {
    const std::lock_guard lock(core_->mutex);
    released = std::move(core_->loop);
  }
}

bool MainLoopGate::isClosed() const {
  const std::lock_guard lock(core_->mutex);
  return core_->loop == nullptr;
}

}  // namespace zelvora::runtime
