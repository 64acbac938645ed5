#include "Platform/Desktop/x11/DesktopEntry.hpp"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace zelvora::desktop::x11 {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";
constexpr std::string_view kSuffix = ".desktop";
constexpr std::size_t kLongestID = 255 - kSuffix.size();
// Outside quotes these must be quoted; a command that leaves one bare is broken.
constexpr std::string_view kReserved = "'\\><~|&;$*?#()`";
// Entries are small; a file larger than this is no entry.
constexpr std::streamsize kLargestEntry = 1 << 20;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The keys of the "[Desktop Entry]" group, the first of each; nothing without the group.
std::optional<std::map<std::string, std::string, std::less<>>> entryKeys(std::string_view text) {
  std::map<std::string, std::string, std::less<>> keys;
  bool sawGroup = false;
  bool inGroup = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inGroup = line == kGroup && !sawGroup;
      sawGroup = sawGroup || inGroup;
      continue;
    }
    const auto equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    keys.emplace(std::string(trimmed(line.substr(0, equals))), std::string(trimmed(line.substr(equals + 1))));
  }
  if (!sawGroup) return std::nullopt;
  return keys;
}

// The escapes of a string value: \s, \n, \t, \r and \\; any other backslash stays for the
// command's own quoting.
std::string unescaped(std::string_view value) {
  std::string text;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '\\' || at + 1 == value.size()) {
      text.push_back(value[at]);
      continue;
    }
    switch (const char next = value[at + 1]) {
      case 's': text.push_back(' '); break;
      case 'n': text.push_back('\n'); break;
      case 't': text.push_back('\t'); break;
      case 'r': text.push_back('\r'); break;
      case '\\': text.push_back('\\'); break;
      default:
        text.push_back('\\');
        text.push_back(next);
        break;
    }
    ++at;
  }
  return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

struct Command {
  std::vector<std::string> arguments;
  std::optional<std::size_t> targetAt;
};

// Splits the Exec value into arguments: blanks separate them, double quotes group them (inside,
// a backslash escapes ", `, $ and itself), and field codes go.
std::optional<Command> splitCommand(std::string_view exec) {
  Command command;
  std::string argument;
  bool inArgument = false;
  bool quoted = false;
  const auto finish = [&] {
    if (inArgument) command.arguments.push_back(std::move(argument));
    argument.clear();
    inArgument = false;
  };
  for (std::size_t at = 0; at < exec.size(); ++at) {
    const char c = exec[at];
    const char next = at + 1 < exec.size() ? exec[at + 1] : '\0';
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && (next == '"' || next == '`' || next == '$' || next == '\\')) {
        argument.push_back(next);
        ++at;
      } else {
        argument.push_back(c);
      }
      continue;
    }
    if (isBlank(c)) {
      finish();
      continue;
    }
    if (c == '"') {
      quoted = true;
      inArgument = true;
      continue;
    }
    if (c == '%') {
      ++at;
      if (next == '%') {
        argument.push_back('%');
        inArgument = true;
        continue;
      }
      if (std::string_view("fFuU").find(next) != std::string_view::npos && next != '\0') {
        const bool standsAlone = !inArgument && (at + 1 == exec.size() || isBlank(exec[at + 1]));
        if (standsAlone && !command.targetAt) command.targetAt = command.arguments.size();
        continue;
      }
      if (std::string_view("ickdDnNvm").find(next) != std::string_view::npos && next != '\0') continue;
      return std::nullopt;
    }
    if (kReserved.find(c) != std::string_view::npos) return std::nullopt;
    argument.push_back(c);
    inArgument = true;
  }
  if (quoted) return std::nullopt;
  finish();
  return command;
}

std::optional<std::string> readEntryFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  text.resize(static_cast<std::size_t>(kLargestEntry) + 1);
  file.read(text.data(), kLargestEntry + 1);
  if (file.bad() || file.gcount() > kLargestEntry) return std::nullopt;
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

bool isExecutableFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> DesktopEntry::commandOpening(const std::string& target) const {
  auto opening = command;
  const auto at = targetAt && *targetAt <= opening.size() ? opening.begin() + static_cast<std::ptrdiff_t>(*targetAt) : opening.end();
  opening.insert(at, target);
  return opening;
}

bool isPlainDesktopEntryID(std::string_view id) {
  if (id.empty() || id.size() > kLongestID || id.front() == '.' || id.front() == '-') return false;
  for (const char c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

Result<DesktopEntry, DesktopEntryError> parseDesktopEntry(std::string_view text, std::string id, std::string path) {
  const auto keys = entryKeys(text);
  if (!keys) return make_unexpected(DesktopEntryError::notAnApp);
  const auto value = [&](std::string_view key) -> std::optional<std::string> {
    const auto found = keys->find(key);
    if (found == keys->end()) return std::nullopt;
    return found->second;
  };
  if (value("Hidden") == "true") return make_unexpected(DesktopEntryError::notFound);
  const auto exec = value("Exec");
  if (value("Type") != "Application" || !exec) return make_unexpected(DesktopEntryError::notAnApp);
  auto command = splitCommand(unescaped(*exec));
  if (!command || command->arguments.empty() || command->arguments.front().empty()) {
    return make_unexpected(DesktopEntryError::invalidExec);
  }
  DesktopEntry entry;
  entry.id = std::move(id);
  entry.path = std::move(path);
  if (const auto name = value("Name")) entry.name = unescaped(*name);
  entry.command = std::move(command->arguments);
  entry.targetAt = command->targetAt;
  return entry;
}

Result<DesktopEntry, DesktopEntryError> findDesktopEntry(const std::vector<std::string>& folders, std::string_view id) {
  if (!isPlainDesktopEntryID(id)) return make_unexpected(DesktopEntryError::notFound);
  for (const auto& folder : folders) {
    const auto path = std::filesystem::path(folder) / (std::string(id) + std::string(kSuffix));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    // The first folder that has the entry decides, also when the entry is hidden or broken there.
    const auto text = readEntryFile(path);
    if (!text) return make_unexpected(DesktopEntryError::unreadable);
    return parseDesktopEntry(*text, std::string(id), path.string());
  }
  return make_unexpected(DesktopEntryError::notFound);
}

std::optional<std::string> desktopEntryIDOf(const std::vector<std::string>& folders, std::string_view path) {
  for (const auto& folder : folders) {
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    if (!path.starts_with(prefix) || !path.ends_with(kSuffix)) continue;
    const auto id = path.substr(prefix.size(), path.size() - prefix.size() - kSuffix.size());
    if (isPlainDesktopEntryID(id)) return std::string(id);
  }
  return std::nullopt;
}

std::optional<std::string> resolveProgram(std::string_view program, std::string_view searchPath) {
  if (program.empty()) return std::nullopt;
  if (program.front() == '/') {
    if (isExecutableFile(std::filesystem::path(program))) return std::string(program);
    return std::nullopt;
  }
  if (program.find('/') != std::string_view::npos) return std::nullopt;
  while (!searchPath.empty()) {
    const auto end = searchPath.find(':');
    const auto folder = searchPath.substr(0, end);
    searchPath = end == std::string_view::npos ? std::string_view() : searchPath.substr(end + 1);
    if (folder.empty() || folder.front() != '/') continue;
    const auto candidate = std::filesystem::path(folder) / program;
    if (isExecutableFile(candidate)) return candidate.string();
  }
  return std::nullopt;
}

}  // namespace zelvora::desktop::x11
