#include "PinBridge/BridgeSocketPath.hpp"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace zelvora::BridgeSocketPath {
namespace {

bool isAbsolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> homeFromPasswordDatabase(uid_t uid) {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    int status = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (status == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
      return std::nullopt;
    }
    return std::string(found->pw_dir);
  }
}

}  // namespace

std::optional<std::string> applicationSupportFolder(const SocketPathInputs& inputs) {
  if (isAbsolute(inputs.xdgDataHome)) return withoutTrailingSlashes(*inputs.xdgDataHome);
  if (isAbsolute(inputs.passwordHome)) {
    std::string home = withoutTrailingSlashes(*inputs.passwordHome);
    if (home == "/") home.clear();
    return home + "/.local/share";
  }
  return std::nullopt;
}

std::string fallbackFolder(const SocketPathInputs& inputs) {
  std::string base = isAbsolute(inputs.xdgRuntimeDir) ? withoutTrailingSlashes(*inputs.xdgRuntimeDir) : "/tmp";
  if (base == "/") base.clear();
  return base + "/zelvora-" + std::to_string(inputs.uid);
}

std::string socketPath(const SocketPathInputs& inputs) {
  if (auto support = applicationSupportFolder(inputs)) {
    std::string path = *support + "/Zelvora/bridge.sock";
    if (path.size() < longPathThreshold) return path;
  }
  return fallbackFolder(inputs) + "/bridge.sock";
}

SocketPathInputs currentInputs() {
  SocketPathInputs inputs;
  inputs.uid = getuid();
  inputs.xdgDataHome = environmentValue("XDG_DATA_HOME");
  inputs.xdgRuntimeDir = environmentValue("XDG_RUNTIME_DIR");
  inputs.passwordHome = homeFromPasswordDatabase(inputs.uid);
  return inputs;
}

std::string defaultSocketPath() { return socketPath(currentInputs()); }

}  // namespace zelvora::BridgeSocketPath
