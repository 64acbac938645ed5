// A process runner that records each program it is asked to run and answers at once as its script
// says: an exit status per request, or that the program could not start. Test thread only.
#pragma once

#include <functional>
#include <vector>

#include "Platform/Foundation/ProcessRunner.hpp"

namespace zelvora::testing {

class ScriptedProcessRunner final : public foundation::ProcessRunner {
 public:
  using Answer = Result<foundation::ProcessOutcome, foundation::ProcessError>;

  // Every program ends well unless the script says otherwise.
  std::function<Answer(const foundation::ProcessRequest&)> script = [](const foundation::ProcessRequest&) {
    return Answer(foundation::ProcessOutcome{.exitStatus = 0, .killedByWatchdog = false, .output = {}});
  };
  std::vector<foundation::ProcessRequest> requests;

  static Answer exited(int status) { return Answer(foundation::ProcessOutcome{.exitStatus = status, .killedByWatchdog = false, .output = {}}); }
  static Answer cannotStart() { return make_unexpected(foundation::ProcessError::cannotStart); }

  runtime::Async<Answer> run(foundation::ProcessRequest request) override {
    requests.push_back(request);
    co_return script(request);
  }
};

}  // namespace zelvora::testing
