#include "Platform/Desktop/x11/X11Processes.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zelvora::desktop::x11 {

namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

std::string procPath(std::int32_t pid, std::string_view entry) { return "/proc/" + std::to_string(pid) + "/" + std::string(entry); }

std::optional<std::string> readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return contents;
}

std::string desktopIDOfPath(const std::string& path) {
  auto name = std::filesystem::path(path).filename().string();
  if (name.ends_with(kDesktopSuffix)) name.resize(name.size() - kDesktopSuffix.size());
  return name;
}

std::vector<std::string> splitFolders(const char* list, std::string_view fallback) {
  std::string value = (list != nullptr && *list != '\0') ? list : std::string(fallback);
  std::vector<std::string> folders;
  std::stringstream stream(value);
  for (std::string folder; std::getline(stream, folder, ':');) {
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
  }
  return folders;
}

}  // namespace

bool isPlainFileName(const std::string& name) {
  if (name.empty() || name.front() == '.' || name.size() > 255) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; });
}

X11Processes::X11Processes(std::vector<std::string> applicationFolders) : applicationFolders_(std::move(applicationFolders)) {}

std::vector<std::string> X11Processes::applicationFoldersFromEnvironment() {
  std::vector<std::string> folders;
  const char* home = std::getenv("HOME");
  const std::string homeData = home != nullptr ? std::string(home) + "/.local/share" : std::string();
  for (const auto& folder : splitFolders(std::getenv("XDG_DATA_HOME"), homeData)) folders.push_back(folder + "/applications");
  for (const auto& folder : splitFolders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share")) {
    folders.push_back(folder + "/applications");
  }
  return folders;
}

std::optional<std::string> X11Processes::name(std::int32_t pid) const {
  if (pid <= 0) return std::nullopt;
  auto comm = readWhole(procPath(pid, "comm"));
  if (!comm) return std::nullopt;
  while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\0')) comm->pop_back();
  if (comm->empty()) return std::nullopt;
  return comm;
}

std::optional<std::string> X11Processes::executable(std::int32_t pid) const {
  if (pid <= 0) return std::nullopt;
  std::error_code error;
  auto target = std::filesystem::read_symlink(procPath(pid, "exe"), error);
  if (error || target.empty()) return std::nullopt;
  return target.string();
}

std::optional<std::string> X11Processes::launchedDesktopFile(std::int32_t pid) const {
  const auto environment = readWhole(procPath(pid, "environ"));
  if (!environment) return std::nullopt;
  std::stringstream stream(*environment);
  for (std::string entry; std::getline(stream, entry, '\0');) {
    for (const std::string_view key : {"GIO_LAUNCHED_DESKTOP_FILE=", "BAMF_DESKTOP_FILE_HINT="}) {
      if (!entry.starts_with(key)) continue;
      const auto id = desktopIDOfPath(entry.substr(key.size()));
      if (isPlainFileName(id)) return id;
    }
  }
  return std::nullopt;
}

bool X11Processes::isInstalled(const std::string& desktopFileName) const {
  std::error_code error;
  return std::any_of(applicationFolders_.begin(), applicationFolders_.end(), [&](const std::string& folder) {
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / desktopFileName, error);
  });
}

std::optional<std::string> X11Processes::desktopFileID(std::int32_t pid, const std::vector<std::string>& classNames) const {
  if (pid > 0) {
    if (auto launched = launchedDesktopFile(pid)) return launched;
  }
  for (const auto& className : classNames) {
    if (!isPlainFileName(className)) continue;
    std::string lower = className;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& candidate : {className, lower}) {
      if (isInstalled(candidate + std::string(kDesktopSuffix))) return candidate;
    }
  }
  return std::nullopt;
}

bool X11Processes::isRunning(std::int32_t pid) const {
  if (pid <= 0) return false;
  const auto status = readWhole(procPath(pid, "stat"));
  if (!status) return false;
  // The state follows the name in parentheses, which may itself hold parentheses.
  const auto close = status->rfind(')');
  if (close == std::string::npos || close + 2 >= status->size()) return false;
  const char state = (*status)[close + 2];
  return state != 'Z' && state != 'X';
}

}  // namespace zelvora::desktop::x11
