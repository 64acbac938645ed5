#include "Platform/Runtime/QuitSignals.hpp"

#include <asio/signal_set.hpp>
#include <asio/strand.hpp>
#include <csignal>

namespace zelvora::runtime {

struct QuitSignals::Impl : std::enable_shared_from_this<Impl> {
  Impl(Executor io, UniqueFunction<void(int)> quit)
      : signals(asio::make_strand(io), SIGINT, SIGTERM), onQuit(std::move(quit)) {}

  asio::signal_set signals;
  UniqueFunction<void(int)> onQuit;

  void listen() {
    std::weak_ptr<Impl> weak = weak_from_this();
    signals.async_wait([weak](const std::error_code& error, int signalNumber) {
      auto self = weak.lock();
      if (!self || error) return;
      self->onQuit(signalNumber);
      self->listen();
    });
  }
};

QuitSignals::QuitSignals(Executor io, UniqueFunction<void(int)> onQuit)
    : impl_(std::make_shared<Impl>(std::move(io), std::move(onQuit))) {
  impl_->listen();
}

QuitSignals::~QuitSignals() {
  std::error_code ignored;
  impl_->signals.cancel(ignored);
}

}  // namespace zelvora::runtime
