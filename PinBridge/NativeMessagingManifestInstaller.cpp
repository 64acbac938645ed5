#include "PinBridge/NativeMessagingManifestInstaller.hpp"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/BridgeSocketPath.hpp"
#include "Platform/Base/SystemCalls.hpp"

namespace zelvora::NativeMessagingManifestInstaller {
namespace {

namespace fs = std::filesystem;

struct BrowserFolder {
  const char* relativePath;
  bool alwaysHandled;
};

// Linux configuration folders of the supported browsers, in the order they are handled.
constexpr BrowserFolder browserFolders[] = {
    {"google-chrome", true},
    {"google-chrome-beta", false},
    {"google-chrome-unstable", false},
    {"chromium", false},
    {"microsoft-edge", false},
    {"BraveSoftware/Brave-Browser", false},
};

bool isExecutableFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// A JSON string with "/" escaped, as the manifest has always been written.
std::string jsonString(const std::string& text) {
  std::string dumped = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string escaped;
  escaped.reserve(dumped.size() + 8);
  for (char c : dumped) {
    if (c == '/') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) return std::nullopt;
  return bytes;
}

// Writes to a temporary file beside the target and renames it over the target, so that a browser
// never reads half a manifest.
bool writeAtomically(const fs::path& target, const std::string& bytes) {
  std::string temporary = target.string() + ".XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = writeAll(fd, bytes);
  written = written && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  if (written && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

std::optional<std::string> defaultHostExecutablePath(const std::optional<std::string>& argv0) {
  std::error_code error;
  fs::path running = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    fs::path candidate = running.parent_path() / "tessarine";
    if (isExecutableFile(candidate)) return candidate.string();
  }
  if (argv0 && !argv0->empty()) {
    fs::path candidate = (fs::absolute(fs::path(*argv0), error).lexically_normal()).parent_path() / "tessarine";
    if (!error && isExecutableFile(candidate)) return candidate.string();
  }
  return std::nullopt;
}

std::optional<std::string> defaultConfigFolder() {
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && configHome[0] == '/') {
    return std::string(configHome);
  }
  // Browsers take the home folder from "$HOME" first, so the manifests go where they will look.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.config";
  if (auto home = BridgeSocketPath::currentInputs().passwordHome) return *home + "/.config";
  return std::nullopt;
}

std::string manifestText(const std::string& hostExecutable, const std::vector<std::string>& extensionIDs) {
  std::vector<std::string> origins;
  for (const auto& id : extensionIDs) {
    std::string origin = "chrome-extension://" + id + "/";
    if (std::find(origins.begin(), origins.end(), origin) == origins.end()) origins.push_back(std::move(origin));
  }
  std::string text = "{\n  \"allowed_origins\" : [\n";
  for (std::size_t index = 0; index < origins.size(); ++index) {
    text += "    " + jsonString(origins[index]) + (index + 1 < origins.size() ? ",\n" : "\n");
  }
  text += "  ],\n";
  text += "  \"description\" : " + jsonString("Zelvora browser bridge") + ",\n";
  text += "  \"name\" : " + jsonString(std::string(BridgeConstants::nativeHostName)) + ",\n";
  text += "  \"path\" : " + jsonString(hostExecutable) + ",\n";
  text += "  \"type\" : " + jsonString("stdio") + "\n}";
  return text;
}

std::vector<std::string> installIfNeeded(const std::optional<std::string>& hostExecutable,
                                         const std::vector<std::string>& extraExtensionIDs, bool forceRewrite,
                                         const std::string& configFolder) {
  if (!hostExecutable) return {};
  std::vector<std::string> ids = BridgeConstants::knownExtensionIDs();
  ids.insert(ids.end(), extraExtensionIDs.begin(), extraExtensionIDs.end());
  const std::string manifest = manifestText(*hostExecutable, ids);

  std::vector<std::string> installed;
  for (const auto& browser : browserFolders) {
    const fs::path browserFolder = fs::path(configFolder) / browser.relativePath;
    std::error_code error;
    if (!browser.alwaysHandled && !fs::is_directory(browserFolder, error)) continue;
    const fs::path hostsFolder = browserFolder / "NativeMessagingHosts";
    fs::create_directories(hostsFolder, error);  // a failure shows in the write below
    const fs::path file = hostsFolder / manifestFileName;
    if (!forceRewrite && readFile(file) == manifest) {
      installed.push_back(file.string());
      continue;
    }
    if (writeAtomically(file, manifest)) installed.push_back(file.string());
  }
  return installed;
}

std::vector<std::string> installIfNeeded(const std::optional<std::string>& hostExecutable,
                                         const std::vector<std::string>& extraExtensionIDs, bool forceRewrite) {
  auto folder = defaultConfigFolder();
  if (!folder) return {};
  return installIfNeeded(hostExecutable, extraExtensionIDs, forceRewrite, *folder);
}

}  // namespace zelvora::NativeMessagingManifestInstaller
