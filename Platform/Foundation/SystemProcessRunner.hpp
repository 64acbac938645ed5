// SystemProcessRunner: runs real programs with posix_spawn in a process group of their own, the
// standard input and error on the null device. The output pipe is drained while the program runs,
// so a program that writes more than the pipe holds never blocks; its end is awaited through a
// process descriptor on a serial queue of the environment, and every child is reaped.
#pragma once

#include "Platform/Foundation/ProcessRunner.hpp"
#include "Platform/Runtime/Env.hpp"

namespace zelvora::foundation {

class SystemProcessRunner final : public ProcessRunner {
 public:
  explicit SystemProcessRunner(runtime::Env& env) : env_(env) {}

  runtime::Async<Result<ProcessOutcome, ProcessError>> run(ProcessRequest request) override;

 private:
  runtime::Env& env_;
};

}  // namespace zelvora::foundation
