#include "Tessarine/AppLauncher.hpp"

#include "PinBridge/InstanceLock.hpp"
#include "Platform/Base/SystemCalls.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvora {
namespace {

constexpr int highestDescriptorToClose = 65535;

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void execDetached(const char* path, char* const* argv) {
  const int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
  }
  if (::close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd <= highestDescriptorToClose; ++fd) {
      ::close(fd);
    }
  }
  // The host ignores SIGPIPE; the application must start with the defaults.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &defaults, nullptr);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(path, argv, environ);
  ::_exit(127);
}

}  // namespace

std::filesystem::path hostAppExecutable(const std::string& programPath) {
  std::error_code ignored;
  const std::filesystem::path program =
      std::filesystem::absolute(std::filesystem::path(programPath), ignored).lexically_normal();
  return program.parent_path() / "zelvora";
}

DetachedAppLauncher::DetachedAppLauncher(std::filesystem::path executable, std::optional<std::string> instanceLock)
    : executable_(std::move(executable)), instanceLock_(std::move(instanceLock)) {}

void DetachedAppLauncher::launchHostApp() {
  // A copy that runs but does not listen yet is starting: another one would only leave again.
  if (instanceLock_ && InstanceLock::isHeld(*instanceLock_)) {
    return;
  }
  const std::string path = executable_.string();
  std::string argument0 = path;
  char* const argv[] = {argument0.data(), nullptr};

  const pid_t intermediate = ::fork();
  if (intermediate < 0) {
    return;
  }
  if (intermediate == 0) {
    ::setsid();
    const pid_t app = ::fork();
    if (app == 0) {
      execDetached(path.c_str(), argv);
    }
    ::_exit(0);
  }
  retryingInterrupts([&] { return ::waitpid(intermediate, nullptr, 0); });
}

}  // namespace zelvora
