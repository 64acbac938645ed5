// TestProcess: a program that a test starts and must end on every path (an X server, a window
// manager, a test window program, a tool). The program gets SIGKILL when the thread that started
// it ends, so a crashed test leaves nothing behind; the destructor kills it by its pid and reaps
// it. Optionally its standard input and output are pipes to the test. Test thread only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::desktop::x11::testing {

struct TestProcessOptions {
  // NAME=value entries added to (or replacing those of) this process's environment.
  std::vector<std::string> environment = {};
  // Talk to the program through pipes on its standard input and output.
  bool pipes = false;
  // A descriptor of this process the program keeps under the same number.
  std::optional<int> inheritedDescriptor = std::nullopt;
  // Where its standard output goes when there are no pipes: /dev/null unless this is set.
  bool keepOutput = false;
};

class TestProcess {
 public:
  // Starts argv[0] (searched in PATH) with the arguments that follow; nothing when it cannot.
  static std::optional<TestProcess> start(const std::vector<std::string>& argv, TestProcessOptions options = {});
  // Runs a tool to its end (at most `timeout`, then it is killed): its exit status (or -1) and
  // what it wrote to standard output.
  static std::pair<int, std::string> run(const std::vector<std::string>& argv, std::vector<std::string> environment,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

  TestProcess(TestProcess&& other) noexcept;
  TestProcess& operator=(TestProcess&& other) noexcept;
  ~TestProcess();

  pid_t pid() const { return pid_; }
  // Sends a signal and reaps the program (SIGKILL never fails to end it).
  void kill(int signal = 9);
  // Asks the program to end (SIGTERM), waits at most `grace` for it, then kills it.
  void terminate(std::chrono::milliseconds grace = std::chrono::seconds(2));
  // Reaps the program if it has ended; true when it has.
  bool hasEnded();

  // One line on its standard input (a line feed is added).
  bool send(const std::string& line);
  // The next line of its standard output, waiting at most `timeout`.
  std::optional<std::string> receive(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  TestProcess() = default;
  void release();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffered_;
};

}  // namespace zelvora::desktop::x11::testing
