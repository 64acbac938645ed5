// A process runner that records each program it is asked to run and answers at once that it ended
// well. Test thread only.
#pragma once

#include <vector>

#include "Platform/Foundation/ProcessRunner.hpp"

namespace zelvora::testing {

class RecordingProcessRunner final : public foundation::ProcessRunner {
 public:
  std::vector<foundation::ProcessRequest> requests;
  runtime::Async<Result<foundation::ProcessOutcome, foundation::ProcessError>> run(foundation::ProcessRequest request) override {
    requests.push_back(request);
    co_return foundation::ProcessOutcome{.exitStatus = 0, .killedByWatchdog = false, .output = {}};
  }
};

}  // namespace zelvora::testing
