#include "Platform/Foundation/SystemProcessRunner.hpp"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "Platform/Foundation/DescriptorWatcher.hpp"
#include "Platform/Base/SystemCalls.hpp"
#include "Platform/Runtime/CallOn.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

extern char** environ;

namespace zelvora::foundation {

namespace {

using namespace std::chrono_literals;

// How often the end of a program is looked for where the kernel offers no process descriptor.
constexpr auto kExitPollInterval = 10ms;

struct Child {
  pid_t pid = -1;
  int outputFD = -1;  // read end of the output pipe, or -1
  int exitFD = -1;    // process descriptor, or -1
  bool exited = false;
  bool killedByWatchdog = false;
};

struct SpawnResources {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  bool hasActions = false;
  bool hasAttributes = false;
  ~SpawnResources() {
    if (hasActions) posix_spawn_file_actions_destroy(&actions);
    if (hasAttributes) posix_spawnattr_destroy(&attributes);
  }
};

void closeIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Starts the program; nothing when it cannot start.
std::optional<Child> startChild(const ProcessRequest& request) {
  std::array<int, 2> pipeFDs{-1, -1};
  if (request.capturesOutput && ::pipe2(pipeFDs.data(), O_CLOEXEC) != 0) return std::nullopt;

  SpawnResources spawn;
  spawn.hasActions = posix_spawn_file_actions_init(&spawn.actions) == 0;
  spawn.hasAttributes = posix_spawnattr_init(&spawn.attributes) == 0;
  bool ready = spawn.hasActions && spawn.hasAttributes;
  if (ready) {
    ready = posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            (request.capturesOutput ? posix_spawn_file_actions_adddup2(&spawn.actions, pipeFDs[1], 1) == 0
                                    : posix_spawn_file_actions_addopen(&spawn.actions, 1, "/dev/null", O_WRONLY, 0) == 0) &&
            (request.capturesOutput && request.capturesErrorOutput
                 ? posix_spawn_file_actions_adddup2(&spawn.actions, pipeFDs[1], 2) == 0
                 : posix_spawn_file_actions_addopen(&spawn.actions, 2, "/dev/null", O_WRONLY, 0) == 0) &&
            posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3) == 0;
  }
  if (ready) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Its own process group (so the watchdog reaches what it starts), no blocked signals and every
    // signal at its default action, whatever this program ignores.
    ready = posix_spawnattr_setflags(&spawn.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                            POSIX_SPAWN_SETSIGDEF) == 0 &&
            posix_spawnattr_setpgroup(&spawn.attributes, 0) == 0 &&
            posix_spawnattr_setsigmask(&spawn.attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&spawn.attributes, &all) == 0;
  }

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(request.executable.c_str()));
  for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  Child child;
  if (ready && posix_spawn(&child.pid, request.executable.c_str(), &spawn.actions, &spawn.attributes, argv.data(),
                           environ) != 0) {
    ready = false;
  }
  closeIfOpen(pipeFDs[1]);
  if (!ready) {
    closeIfOpen(pipeFDs[0]);
    return std::nullopt;
  }
  child.outputFD = pipeFDs[0];
  if (child.outputFD >= 0) ::fcntl(child.outputFD, F_SETFL, ::fcntl(child.outputFD, F_GETFL) | O_NONBLOCK);
  // glibc 2.36 offers no declaration of pidfd_open that links from C++; the system call does.
  child.exitFD = static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0));
  return child;
}

// Reads what the pipe holds now; false once it has reached its end.
bool readAvailable(int fd, std::string& output) {
  std::array<char, 65536> buffer{};
  for (;;) {
    const auto count = readRetrying(fd, buffer.data(), buffer.size());
    if (count > 0) {
      output.append(buffer.data(), static_cast<std::size_t>(count));
      continue;
    }
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

runtime::Async<void> readOutput(std::shared_ptr<DescriptorWatcher> pipe, std::shared_ptr<std::string> output) {
  while (readAvailable(pipe->descriptor(), *output)) {
    const auto readiness = co_await pipe->readable();
    if (readiness != Readiness::ready) co_return;
  }
}

runtime::Async<void> watch(runtime::Env& env, std::shared_ptr<Child> child, runtime::Duration watchdog) {
  const auto slept = co_await runtime::sleep(env, watchdog);
  if (slept != runtime::SleepResult::elapsed || child->exited) co_return;
  child->killedByWatchdog = true;
  ::kill(-child->pid, SIGKILL);
}

int reap(pid_t pid) {
  int status = 0;
  retryingInterrupts([&] { return ::waitpid(pid, &status, 0); });
  return status;
}

// Waits for the end of the program and reaps it; answers its wait status. A wait that ends
// without the program having ended (it cannot be waited for any longer) kills it first, so that
// no child is ever left behind.
runtime::Async<int> awaitExit(runtime::Env& env, const runtime::Executor& queue, std::shared_ptr<Child> child) {
  int status = 0;
  if (child->exitFD >= 0) {
    DescriptorWatcher exitWatcher(env, queue, child->exitFD);
    child->exitFD = -1;  // the watcher owns it now
    const auto readiness = co_await exitWatcher.readable();
    if (readiness != Readiness::ready) ::kill(-child->pid, SIGKILL);
    co_return reap(child->pid);
  }
  const auto poll = [&] { return retryingInterrupts([&] { return ::waitpid(child->pid, &status, WNOHANG); }); };
  for (pid_t ended; (ended = poll()) <= 0;) {
    if (ended < 0) co_return -1;  // cannot be waited for: reported as no exit status
    const auto slept = co_await runtime::sleep(env, kExitPollInterval);
    if (slept == runtime::SleepResult::cancelled) {
      ::kill(-child->pid, SIGKILL);
      co_return reap(child->pid);
    }
  }
  co_return status;
}

runtime::Async<Result<ProcessOutcome, ProcessError>> runOnQueue(runtime::Env& env, runtime::Executor queue,
                                                                ProcessRequest request) {
  auto started = startChild(request);
  if (!started) co_return make_unexpected(ProcessError::cannotStart);
  auto child = std::make_shared<Child>(*started);

  runtime::ScopedTask watchdog;
  if (request.watchdog) watchdog = runtime::ScopedTask(spawn(env, queue, "process watchdog", watch(env, child, *request.watchdog)));

  auto output = std::make_shared<std::string>();
  std::shared_ptr<DescriptorWatcher> pipe;
  runtime::ScopedTask reader;
  if (child->outputFD >= 0) {
    pipe = std::make_shared<DescriptorWatcher>(env, queue, child->outputFD);
    reader = runtime::ScopedTask(spawn(env, queue, "process output", readOutput(pipe, output)));
  }

  const int status = co_await awaitExit(env, queue, child);
  child->exited = true;
  // What the program wrote before it ended is in the pipe now; something it started may hold the
  // pipe open for longer, so the end of the pipe is not waited for.
  if (pipe) {
    readAvailable(pipe->descriptor(), *output);
    pipe->close();
  }

  ProcessOutcome outcome;
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  outcome.killedByWatchdog = child->killedByWatchdog;
  outcome.output = std::move(*output);
  co_return outcome;
}

}  // namespace

runtime::Async<Result<ProcessOutcome, ProcessError>> SystemProcessRunner::run(ProcessRequest request) {
  auto queue = env_.makeSerial("zelvora.process");
  auto& env = env_;
  auto work = [&env, queue, request = std::move(request)]() { return runOnQueue(env, queue, request); };
  co_return co_await runtime::callOn(queue, std::move(work));
}

}  // namespace zelvora::foundation
