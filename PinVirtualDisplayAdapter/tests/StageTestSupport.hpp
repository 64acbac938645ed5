// Shared pieces of the stage tests: captured log lines and a task started on the manual clock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PinCore/testing/RunInTest.hpp"
#include "Platform/Foundation/SystemLogger.hpp"

namespace zelvora::testing {

class CapturedLog {
 public:
  foundation::Logger logger(std::string category = "stage") { return log_.logger(std::move(category)); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(lines_->mutex);
    return lines_->lines;
  }

 private:
  struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
  foundation::SystemLog log_{/*verbose=*/true, [lines = lines_](std::string_view line) {
                               std::lock_guard lock(lines->mutex);
                               lines->lines.emplace_back(line);
                             }};
};

// Starts a call that answers nothing; the flag turns true once it has finished.
inline std::shared_ptr<bool> startVoidInTest(runtime::TestEnv& env, runtime::Async<void> call) {
  auto finished = std::make_shared<bool>(false);
  runtime::TaskBody body = [finished, call = std::move(call)]() mutable -> runtime::Async<void> {
    co_await std::move(call);
    *finished = true;
  };
  runtime::spawn(env, env.mainActor(), "test call", std::move(body));
  return finished;
}

}  // namespace zelvora::testing
