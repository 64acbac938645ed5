#include "Platform/Runtime/Env.hpp"

#include <asio/post.hpp>
#include <future>

#include "Platform/Base/Check.hpp"

namespace zelvora::runtime {

void Env::runSynchronously(const Executor& serial, UniqueFunction<void()> work) {
  ZELVORA_CHECK(!isCurrent(serial), "a queue cannot wait for itself");
  std::promise<void> done;
  auto finished = done.get_future();
  auto run = [&work, &done] {
    try {
      work();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  };
  asio::post(serial, std::move(run));
  finished.get();
}

}  // namespace zelvora::runtime
