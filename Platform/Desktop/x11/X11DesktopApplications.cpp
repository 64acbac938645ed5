// The X11 backend's installed applications: XDG desktop entries, started apart from this process.
#include <asio/post.hpp>

#include <cstdlib>

#include "Platform/Desktop/x11/ApplicationIdentifiers.hpp"
#include "Platform/Desktop/x11/DesktopEntry.hpp"
#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora::desktop::x11 {

namespace {

using namespace std::chrono_literals;

// Where programs are looked for when the environment names no PATH.
constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";
// The starter hands the program over and ends at once; one that hangs is stopped.
constexpr auto kStarterWatchdog = 10s;

std::string searchPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr && *path != '\0' ? std::string(path) : std::string(kDefaultSearchPath);
}

void answer(const runtime::Executor& executor, std::function<void(std::optional<OpenError>)> completion,
            std::optional<OpenError> outcome) {
  auto finish = [completion = std::move(completion), outcome] { completion(outcome); };
  asio::post(executor, std::move(finish));
}

runtime::Async<void> runStarter(std::shared_ptr<X11DesktopCore> core, foundation::ProcessRequest request, std::string entryPath,
                                std::function<void(std::optional<OpenError>)> completion) {
  const auto outcome = co_await core->runner.run(std::move(request));
  std::optional<OpenError> error;
  if (!outcome) {
    error = OpenError::notFound;
  } else if (!outcome->succeeded()) {
    error = OpenError::refused;
  }
  if (error) core->log.error("could not start the application of " + entryPath);
  completion(error);
}

}  // namespace

std::vector<RunningApplication> X11Desktop::runningApplications() {
  if (const auto listed = core_->listedWindows()) core_->learnOwners(*listed);
  auto applications = core_->knownApplications();
  const auto active = core_->activeOwner();
  for (auto& application : applications) application.isActive = !application.isTerminated && active == application.pid;
  return applications;
}

std::optional<std::string> X11Desktop::applicationURL(const std::string& bundleID) {
  for (const auto& entryID : desktopEntryIDsOf(bundleID)) {
    if (const auto entry = findDesktopEntry(core_->processes.applicationFolders(), entryID)) return entry->path;
  }
  for (const auto& application : runningApplications()) {
    if (application.bundleID == bundleID && application.bundleURL) return application.bundleURL;
  }
  return std::nullopt;
}

void X11Desktop::openURL(std::string url, std::string applicationURL, runtime::Executor executor,
                         std::function<void(std::optional<OpenError>)> completion) {
  // The URL is one argument of the program; one that begins like an option could change what it does.
  if (url.empty() || url.front() == '-') return answer(executor, std::move(completion), OpenError::refused);
  launch(applicationURL, std::move(url), std::move(executor), std::move(completion));
}

void X11Desktop::launch(const std::string& entryPath, std::optional<std::string> target, runtime::Executor executor,
                        std::function<void(std::optional<OpenError>)> completion) {
  const auto& folders = core_->processes.applicationFolders();
  const auto id = desktopEntryIDOf(folders, entryPath);
  const auto entry = id ? findDesktopEntry(folders, *id) : make_unexpected(DesktopEntryError::notFound);
  const auto path = searchPath();
  const auto program = entry ? resolveProgram(entry->command.front(), path) : std::nullopt;
  if (!program) return answer(executor, std::move(completion), OpenError::notFound);
  // env names the entry to the program (as desktop launchers do, so that it is known by its entry
  // once it shows a window); setsid --fork starts it in a session of its own and returns, so that
  // it outlives this program. Neither is a shell: every argument reaches the program as it is.
  const auto environmentTool = resolveProgram("env", path);
  const auto sessionTool = resolveProgram("setsid", path);
  if (!environmentTool || !sessionTool || sessionTool->find('=') != std::string::npos) {
    return answer(executor, std::move(completion), OpenError::refused);
  }
  auto command = target ? entry->commandOpening(*target) : entry->command;
  command.front() = *program;
  foundation::ProcessRequest request{.executable = *environmentTool,
                                     .arguments = {"GIO_LAUNCHED_DESKTOP_FILE=" + entry->path, *sessionTool, "--fork"},
                                     .capturesOutput = false,
                                     .watchdog = kStarterWatchdog};
  request.arguments.insert(request.arguments.end(), command.begin(), command.end());
  runtime::spawn(core_->env, executor, "x11.launch", runStarter(core_, std::move(request), entry->path, std::move(completion)));
}

}  // namespace zelvora::desktop::x11
