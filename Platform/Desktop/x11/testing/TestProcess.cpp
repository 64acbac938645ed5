#include "Platform/Desktop/x11/testing/TestProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zelvora::desktop::x11::testing {

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& additions) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto name = text.substr(0, text.find('=') + 1);
    const bool replaced = std::any_of(additions.begin(), additions.end(), [&](const std::string& a) { return a.starts_with(name); });
    if (!replaced) merged.push_back(text);
  }
  merged.insert(merged.end(), additions.begin(), additions.end());
  return merged;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& text : strings) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

int remainingMilliseconds(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::optional<TestProcess> TestProcess::start(const std::vector<std::string>& argv, TestProcessOptions options) {
  // Everything the child needs is made before fork: after it, only async-signal-safe calls.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = mergedEnvironment(options.environment);
  auto argumentPointers = pointers(arguments);
  auto environmentPointers = pointers(environment);
  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  if (options.pipes && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)) return std::nullopt;
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    if (options.pipes) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
    } else {
      dup2(devNull, STDIN_FILENO);
      if (!options.keepOutput) dup2(devNull, STDOUT_FILENO);
    }
    if (options.inheritedDescriptor) {
      const int flags = fcntl(*options.inheritedDescriptor, F_GETFD);
      fcntl(*options.inheritedDescriptor, F_SETFD, flags & ~FD_CLOEXEC);
    }
    execvpe(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  TestProcess process;
  process.pid_ = pid;
  if (options.pipes) {
    close(toChild[0]);
    close(fromChild[1]);
    process.input_ = toChild[1];
    process.output_ = fromChild[0];
  }
  return process;
}

std::pair<int, std::string> TestProcess::run(const std::vector<std::string>& argv, std::vector<std::string> environment,
                                             std::chrono::milliseconds timeout) {
  int fromChild[2];
  if (pipe2(fromChild, O_CLOEXEC) != 0) return {-1, {}};
  std::vector<std::string> arguments = argv;
  auto merged = mergedEnvironment(environment);
  auto argumentPointers = pointers(arguments);
  auto environmentPointers = pointers(merged);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return {-1, {}};
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(fromChild[1], STDOUT_FILENO);
    execvpe(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
  }
  close(fromChild[1]);
  std::string output;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pollfd readable{fromChild[0], POLLIN, 0};
    const int waited = poll(&readable, 1, remainingMilliseconds(deadline));
    if (waited <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    char chunk[4096];
    const auto count = read(fromChild[0], chunk, sizeof chunk);
    if (count <= 0) break;
    output.append(chunk, static_cast<std::size_t>(count));
  }
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TestProcess::TestProcess(TestProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      input_(std::exchange(other.input_, -1)),
      output_(std::exchange(other.output_, -1)),
      buffered_(std::move(other.buffered_)) {}

TestProcess& TestProcess::operator=(TestProcess&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, -1);
    input_ = std::exchange(other.input_, -1);
    output_ = std::exchange(other.output_, -1);
    buffered_ = std::move(other.buffered_);
  }
  return *this;
}

TestProcess::~TestProcess() { release(); }

void TestProcess::release() {
  kill(SIGKILL);
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  input_ = output_ = -1;
}

void TestProcess::kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(pid_, signal);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void TestProcess::terminate(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  const long exitDescriptor = syscall(SYS_pidfd_open, pid_, 0);
  ::kill(pid_, SIGTERM);
  if (exitDescriptor >= 0) {
    pollfd ended{static_cast<int>(exitDescriptor), POLLIN, 0};
    poll(&ended, 1, static_cast<int>(grace.count()));
    close(static_cast<int>(exitDescriptor));
  }
  // Still there after the grace time (or not watchable): it ends now.
  kill(SIGKILL);
}

bool TestProcess::hasEnded() {
  if (pid_ <= 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return true;
  }
  return false;
}

bool TestProcess::send(const std::string& line) {
  if (input_ < 0) return false;
  const std::string text = line + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const auto count = write(input_, text.data() + written, text.size() - written);
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

std::optional<std::string> TestProcess::receive(std::chrono::milliseconds timeout) {
  if (output_ < 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (const auto end = buffered_.find('\n'); end != std::string::npos) {
      auto line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    pollfd readable{output_, POLLIN, 0};
    if (poll(&readable, 1, remainingMilliseconds(deadline)) <= 0) return std::nullopt;
    char chunk[1024];
    const auto count = read(output_, chunk, sizeof chunk);
    if (count <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(count));
  }
}

}  // namespace zelvora::desktop::x11::testing
