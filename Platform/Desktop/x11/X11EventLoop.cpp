#include "Platform/Desktop/x11/X11EventLoop.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <asio/experimental/as_tuple.hpp>
#include <asio/generic/stream_protocol.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <atomic>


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

// The socket owns and closes its descriptor, and xcb keeps its own: wait on a duplicate.
int watchableDuplicate(int descriptor) {
  const int duplicate = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (duplicate >= 0) fcntl(duplicate, F_SETFL, fcntl(duplicate, F_GETFL) | O_NONBLOCK);
  return duplicate;
}

enum class Arrival { bytes, cancelled, failed };

// Waits until the server has sent bytes that xcb has not read, without reading them. A peeking
// receive, unlike a readiness wait, also sees bytes that arrived while no wait was pending (after
// xcb's last read and before this wait began): the reactor's readiness is edge-triggered, and a
// readiness wait would miss that edge and sleep on unread events.
runtime::Async<Arrival> bytesArrive(asio::generic::stream_protocol::socket& socket) {
  std::byte probe{};
  const auto buffer = asio::buffer(&probe, 1);
  constexpr auto asTuple = asio::experimental::as_tuple(asio::use_awaitable);
  // Never blocking, whatever xcb makes of the descriptor's shared flags.
  constexpr int flags = asio::socket_base::message_peek | MSG_DONTWAIT;
  auto [error, count] = co_await socket.async_receive(buffer, flags, asTuple);
  if (error == asio::error::operation_aborted) co_return Arrival::cancelled;
  co_return !error && count > 0 ? Arrival::bytes : Arrival::failed;
}

runtime::Async<void> readEvents(std::shared_ptr<X11EventLoop::Core> core) {
  const int descriptor = watchableDuplicate(core->connection->descriptor());
  if (descriptor < 0) {
    core->reportLost();
    co_return;
  }
  asio::error_code error;
  asio::generic::stream_protocol::socket socket(core->executor);
  socket.assign(asio::generic::stream_protocol(AF_UNIX, SOCK_STREAM), descriptor, error);
  if (error) {
    ::close(descriptor);
    core->reportLost();
    co_return;
  }
  while (core->turn()) {
    // A stopped loop reads nothing more: the bytes would stay and every wait end at once.
    if (core->stopped) co_return;
    const auto arrival = co_await bytesArrive(socket);
    if (arrival == Arrival::cancelled || core->stopped) co_return;
    if (arrival == Arrival::failed) {
      // An orderly end of the stream: the turn notices the broken connection.
      core->turn();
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
  task_ = runtime::spawn(env, core_->executor, "x11.events", readEvents(core_));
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
