#include "Platform/Desktop/x11/X11EventLoop.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <asio/post.hpp>
#include <atomic>

#include "Platform/Foundation/DescriptorWatcher.hpp"

namespace zelvora::desktop::x11 {

struct X11EventLoop::Core {
  std::shared_ptr<X11Connection> connection;
  Handlers handlers;
  runtime::Executor executor;
  std::atomic<bool> stopped = false;
  bool lostReported = false;  // loop executor only

  // One turn: every event xcb holds, then turnEnded. False once the connection is broken.
  bool turn() {
    if (stopped) return true;
    while (XPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection->raw())}) {
      if (stopped) return true;
      handlers.event(*event);
    }
    if (!stopped) handlers.turnEnded();
    if (connection->hasFailed()) {
      reportLost();
      return false;
    }
    return true;
  }

  void reportLost() {
    if (lostReported || stopped) return;
    lostReported = true;
    handlers.connectionLost();
  }
};

namespace {

// The watcher owns and closes its descriptor, and xcb keeps its own: watch a duplicate.
int watchableDuplicate(int descriptor) {
  const int duplicate = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (duplicate >= 0) fcntl(duplicate, F_SETFL, fcntl(duplicate, F_GETFL) | O_NONBLOCK);
  return duplicate;
}

runtime::Async<void> readEvents(runtime::Env& env, std::shared_ptr<X11EventLoop::Core> core) {
  const int descriptor = watchableDuplicate(core->connection->descriptor());
  if (descriptor < 0) {
    core->reportLost();
    co_return;
  }
  foundation::DescriptorWatcher watcher(env, core->executor, descriptor);
  while (core->turn()) {
    const auto readiness = co_await watcher.readable();
    if (readiness == foundation::Readiness::cancelled) co_return;
    if (readiness == foundation::Readiness::failed) {
      core->reportLost();
      co_return;
    }
  }
}

}  // namespace

X11EventLoop::X11EventLoop(runtime::Env& env, std::shared_ptr<X11Connection> connection, Handlers handlers)
    : core_(std::make_shared<Core>()) {
  core_->connection = std::move(connection);
  core_->handlers = std::move(handlers);
  core_->executor = env.makeSerial("zelvora.x11.events");
  task_ = runtime::spawn(env, core_->executor, "x11.events", readEvents(env, core_));
}

X11EventLoop::~X11EventLoop() { core_->stopped = true; }

void X11EventLoop::wake() {
  auto turn = [core = core_] {
    if (!core->turn()) core->reportLost();
  };
  asio::post(core_->executor, std::move(turn));
}

const runtime::Executor& X11EventLoop::executor() const { return core_->executor; }

}  // namespace zelvora::desktop::x11
