#include "PinSystem/ChromeEnvironment.hpp"

#include <filesystem>
#include <set>

#include "PinSystem/ChromeConfigParser.hpp"
#include "PinSystem/SystemSettingsWindow.hpp"
#include "Platform/Foundation/AtomicFile.hpp"
#include "Platform/Runtime/Sleep.hpp"
#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

// Chrome's own files stay well below this; anything larger is not one of them.
constexpr std::uintmax_t kMaxProfileFileBytes = 8 * 1024 * 1024;

// Regular files only, opened without blocking (a FIFO in place of a file would hold the main actor
// for ever) and within the limit; anything else reads as absent.
std::optional<std::string> readFile(const std::filesystem::path& path) {
  auto content = foundation::readWholeFile(path, kMaxProfileFileBytes);
  if (!content) return std::nullopt;
  return std::move(*content);
}

// A profile key is joined to the user data folder, so only a plain folder name may name a
// profile: one component, not "." or "..", no NUL that would end the path early.
bool isPlainFolderName(std::string_view key) {
  return !key.empty() && key != "." && key != ".." && key.find('/') == std::string_view::npos &&
         key.find('\0') == std::string_view::npos;
}

// An interpreter string literal: quotes and backslashes escaped.
std::string literal(const std::string& text) {
  std::string result = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') result += '\\';
    result += c;
  }
  return result + "\"";
}

runtime::Async<bool> runOpener(foundation::ProcessRunner& runner, std::optional<std::string> opener,
                               std::vector<std::string> arguments) {
  if (!opener) co_return false;
  foundation::ProcessRequest request{.executable = *opener, .arguments = std::move(arguments),
                                     .capturesOutput = false, .watchdog = std::nullopt};
  const auto outcome = co_await runner.run(std::move(request));
  co_return outcome && outcome->succeeded();
}

runtime::Async<void> openPage(foundation::ProcessRunner& runner, std::optional<std::string> opener,
                              std::vector<std::string> arguments) {
  co_await runOpener(runner, std::move(opener), std::move(arguments));
}

runtime::Async<void> openViaInterpreter(foundation::ProcessRunner& runner, std::optional<std::string> interpreter,
                                        std::string url, std::string bundleID) {
  if (!interpreter) co_return;
  foundation::ProcessRequest request{
      .executable = *interpreter,
      .arguments = {"-e", ChromeEnvironment::pageOpeningProgram(bundleID), "--", std::move(url)},
      .capturesOutput = false,
      .watchdog = std::nullopt};
  co_await runner.run(std::move(request));
}

runtime::Async<void> openExtensions(runtime::Env& env, foundation::ProcessRunner& runner,
                                    std::optional<std::string> opener, std::optional<std::string> interpreter,
                                    std::string target, std::optional<std::string> profile, std::string url,
                                    std::string bundleID) {
  if (profile && !profile->empty()) {
    co_await runOpener(runner, opener, ChromeEnvironment::openerArguments(target, profile, std::nullopt));
    co_await runtime::sleep(env, ChromeEnvironment::profileStartPause);
  }
  co_await openViaInterpreter(runner, std::move(interpreter), std::move(url), std::move(bundleID));
}

}  // namespace

bool ChromeEnvironment::isGoogleChromeBundleID(const std::optional<std::string>& bundleID) {
  return bundleID && bundleID->starts_with("com.google.Chrome");
}

std::string ChromeEnvironment::defaultUserDataDirectory(const std::optional<std::string>& configHome,
                                                        const std::string& home) {
  const std::filesystem::path base = configHome && !configHome->empty() && configHome->front() == '/'
                                         ? std::filesystem::path(*configHome)
                                         : std::filesystem::path(home) / ".config";
  return (base / "google-chrome").string();
}

std::vector<ChromeProfileConfig> ChromeEnvironment::readProfiles(const std::vector<std::string>& extensionIDs,
                                                                 const std::string& userDataDirectory) {
  const std::filesystem::path folder(userDataDirectory);
  const auto localState = readFile(folder / "Local State");
  if (!localState) return {};
  std::vector<ChromeProfileConfig> profiles;
  for (const auto& profile : ChromeConfigParser::parseLocalState(*localState)) {
    if (!isPlainFolderName(profile.directory)) continue;
    const auto profileFolder = folder / profile.directory;
    const auto state = ChromeConfigParser::parseExtensionState(readFile(profileFolder / "Secure Preferences"),
                                                               readFile(profileFolder / "Preferences"), extensionIDs);
    profiles.push_back({profile.directory, profile.displayName, profile.avatarColorARGB, state});
  }
  return profiles;
}

std::vector<desktop::RunningApplication> ChromeEnvironment::runningApplications() {
  std::vector<desktop::RunningApplication> chrome;
  for (auto& app : desktop_.applications.runningApplications()) {
    if (!app.isTerminated && isGoogleChromeBundleID(app.bundleID)) chrome.push_back(std::move(app));
  }
  return chrome;
}

bool ChromeEnvironment::isRunning() { return !runningApplications().empty(); }

bool ChromeEnvironment::isInstalled() { return chromeApplicationURL().has_value(); }

std::optional<std::string> ChromeEnvironment::chromeApplicationURL() {
  const auto running = runningApplications();
  if (!running.empty() && running.front().bundleURL) return running.front().bundleURL;
  for (const auto identifier : googleChromeBundleIDs) {
    if (auto url = desktop_.applications.applicationURL(std::string(identifier))) return url;
  }
  return std::nullopt;
}

std::optional<Rect> ChromeEnvironment::frontmostWindowFrame() {
  std::set<std::int32_t> pids;
  for (const auto& app : runningApplications()) pids.insert(app.pid);
  return SystemSettingsWindow::frontFrame(desktop_.windowServer, desktop_.displays, pids);
}

void ChromeEnvironment::activateChrome() {
  const auto running = runningApplications();
  if (!running.empty()) {
    desktop_.workspace.activate(running.front().pid);
    return;
  }
  if (auto url = chromeApplicationURL()) {
    desktop_.workspace.openApplication(*url, desktop::OpenConfiguration{}, env_.concurrent(),
                                       [](std::optional<desktop::OpenError>) {});
  }
}

std::string ChromeEnvironment::appTarget() { return chromeApplicationURL().value_or(std::string(applicationName)); }

void ChromeEnvironment::openStorePage(std::string url, std::optional<std::string> profileDirectory) {
  auto arguments = openerArguments(appTarget(), profileDirectory, std::move(url));
  spawn(env_, env_.concurrent(), "open store page", openPage(runner_, desktop_.automation.opener(), std::move(arguments)));
}

void ChromeEnvironment::openExtensionsPage(std::string extensionID, std::optional<std::string> profileDirectory) {
  const auto running = runningApplications();
  std::string bundleID = "com.google.Chrome";
  if (!running.empty() && running.front().bundleID) bundleID = *running.front().bundleID;
  spawn(env_, env_.concurrent(), "open extensions page",
        openExtensions(env_, runner_, desktop_.automation.opener(), desktop_.automation.scriptInterpreter(),
                       appTarget(), std::move(profileDirectory), "chrome://extensions/?id=" + extensionID,
                       std::move(bundleID)));
}

std::vector<std::string> ChromeEnvironment::openerArguments(const std::string& appTarget,
                                                            const std::optional<std::string>& profileDirectory,
                                                            const std::optional<std::string>& url) {
  std::vector<std::string> arguments;
  if (profileDirectory && !profileDirectory->empty()) {
    arguments = {"-na", appTarget, "--args", "--profile-directory=" + *profileDirectory};
  } else {
    arguments = {"-a", appTarget};
  }
  if (url) arguments.push_back(*url);
  return arguments;
}

std::string ChromeEnvironment::pageOpeningProgram(const std::string& bundleID) {
  return "on run argv\n"
         "  set pageURL to item 1 of argv\n"
         "  with timeout of 5 seconds\n"
         "    tell application id " +
         literal(bundleID) +
         "\n"
         "      activate\n"
         "      if (count of windows) is 0 then make new window\n"
         "      tell front window to make new tab at end of tabs with properties {URL:pageURL}\n"
         "    end tell\n"
         "  end timeout\n"
         "end run\n";
}

}  // namespace zelvora
