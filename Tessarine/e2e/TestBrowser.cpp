#include "Tessarine/e2e/TestBrowser.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zelvora::e2e {
namespace {

// The service worker connects as soon as it runs, which for an unpacked extension is at install.
constexpr const char* backgroundScript = R"JS(
const port = chrome.runtime.connectNative("com.zelvora.bridge");
port.onMessage.addListener((message) => {
  if (message.type === "ping") {
    port.postMessage({type: "pong"});
  } else if (message.type === "collectSession" && message.requestID === "big") {
    port.postMessage({type: "sessionSnapshot", requestID: message.requestID + ":" + message.url.length});
  } else if (message.type === "collectSession") {
    port.postMessage({type: "sessionSnapshot", requestID: message.requestID, session: {
        cookies: [{name: "a", value: "b", domain: ".x.test", path: "/", isSecure: true, isHTTPOnly: false}],
        localStorage: {k: "v"}, sessionStorage: {}}});
  } else if (message.type === "startPick") {
    port.postMessage({type: "pinWebTarget", payload: {url: "https://example.com/a", title: "A", profileID: "e2e",
        target: {viewportSize: {width: 1280, height: 720}, initialRectInViewport: {x: 1, y: 2, width: 30, height: 40}}}});
  } else if (message.type === "detachTab") {
    port.postMessage({type: "detachResult", tabID: message.tabID, ok: true, requestID: message.requestID,
                      window: {left: 10, top: 20, width: 800, height: 600}, pageZoom: 1.25});
  }
});
port.postMessage({type: "hello", extensionVersion: "0.4.0", profileID: "e2e",
                  capabilities: ["collectSession.sourceTab", "detachTab.confirm", "detachTab.verifySource",
                                 "detachTab.recheckSource"], launchApp: false});
)JS";

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace

void writeTestExtension(const std::string& folder) {
  writeFile(folder + "/manifest.json",
            std::string(R"({"manifest_version": 3, "name": "Zelvora link test", "version": "0.4.0", )") +
                R"("key": ")" + testExtensionKey + R"(", "background": {"service_worker": "background.js"}, )" +
                R"("permissions": ["nativeMessaging"]})");
  writeFile(folder + "/background.js", backgroundScript);
}

TestBrowser::TestBrowser(const std::string& userDataFolder, const std::string& extensionFolder,
                         const std::string& dataHome) {
  std::vector<std::string> arguments = {
      chromiumPath, "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
      "--no-first-run", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--user-data-dir=" + userDataFolder, "--load-extension=" + extensionFolder,
      "about:blank"};
  std::vector<char*> argv;
  for (auto& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.rfind("XDG_DATA_HOME=", 0) != 0) {
      environment.push_back(variable);
    }
  }
  environment.push_back("XDG_DATA_HOME=" + dataHome);
  std::vector<char*> envp;
  for (auto& variable : environment) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  if (::posix_spawn(&pid_, chromiumPath, &actions, &attributes, argv.data(), envp.data()) != 0) {
    pid_ = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

void TestBrowser::close() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
  }
}

TestBrowser::~TestBrowser() {
  if (pid_ <= 0) {
    return;
  }
  // The browser's helpers, and the native host it started, share its process group.
  ::kill(-pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

bool processEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) {
    return true;
  }
  std::string line;
  std::getline(stat, line);
  const auto afterName = line.rfind(')');
  return afterName == std::string::npos || afterName + 2 >= line.size() || line[afterName + 2] == 'Z';
}

}  // namespace zelvora::e2e
