// ProcessRunner: starts a program from an argument vector (never through a shell) and waits for
// it without blocking a thread, collecting what it writes to its standard output. An interface, so
// that the simulated desktop can stand in for the programs the system would run. Any executor;
// the caller is resumed on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Clocks.hpp"
#include "Platform/Runtime/Executor.hpp"

namespace zelvora::foundation {

struct ProcessRequest {
  // An absolute path: nothing is looked up in PATH.
  std::string executable;
  // The arguments after the program's own name, passed unchanged.
  std::vector<std::string> arguments = {};
  // False sends the standard output to the null device.
  bool capturesOutput = true;
  // True collects the standard error with the standard output (for a program whose only report
  // is its error text); otherwise it goes to the null device. Only with capturesOutput.
  bool capturesErrorOutput = false;
  // When the program still runs this long after its start, it is killed with everything it
  // started (its process group). Measured on the environment's continuous clock.
  std::optional<runtime::Duration> watchdog = std::nullopt;
};

struct ProcessOutcome {
  // The exit status; absent when a signal ended the program.
  std::optional<int> exitStatus;
  bool killedByWatchdog = false;
  // Everything written to the standard output, byte for byte.
  std::string output;

  bool succeeded() const { return exitStatus == 0; }
};

enum class ProcessError { cannotStart };

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;

  // Answers once the program has ended (and has been reaped), or at once when it cannot start.
  virtual runtime::Async<Result<ProcessOutcome, ProcessError>> run(ProcessRequest request) = 0;
};

}  // namespace zelvora::foundation
