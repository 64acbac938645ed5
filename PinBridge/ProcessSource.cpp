#include "PinBridge/ProcessSource.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Base/SystemCalls.hpp"

namespace zelvora {
namespace {

std::optional<std::string> readSmallFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[1024];
  for (;;) {
    const ssize_t count = readRetrying(fd, chunk, sizeof chunk);
    if (count <= 0) break;
    text.append(chunk, static_cast<std::size_t>(count));
    if (text.size() > 64 * 1024) break;
  }
  ::close(fd);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<ProcessSource::Status> LinuxProcessSource::status(pid_t pid) const {
  if (pid < 1) return std::nullopt;
  auto text = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
  if (!text) return std::nullopt;
  // The command name (field 2) may hold spaces and parentheses; the fields after it start at the
  // last ')'. Field 3 is the state, 4 the parent id and 22 the start time.
  auto close = text->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::string_view rest(*text);
  rest.remove_prefix(close + 1);
  int field = 2;
  std::optional<long long> parent;
  std::optional<unsigned long long> start;
  std::size_t position = 0;
  while (position < rest.size() && field < 22) {
    while (position < rest.size() && rest[position] == ' ') ++position;
    std::size_t end = rest.find(' ', position);
    if (end == std::string_view::npos) end = rest.size();
    ++field;
    std::string token(rest.substr(position, end - position));
    if (field == 4) parent = std::strtoll(token.c_str(), nullptr, 10);
    if (field == 22) start = std::strtoull(token.c_str(), nullptr, 10);
    position = end;
  }
  if (!parent || !start || *parent < 0) return std::nullopt;
  return Status{static_cast<pid_t>(*parent), *start};
}

std::optional<std::string> LinuxProcessSource::executablePath(pid_t pid) const {
  if (pid < 1) return std::nullopt;
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  std::string target(4096, '\0');
  ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
  if (length < 1 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  // A replaced or removed executable no longer names the code that runs.
  constexpr std::string_view deleted = " (deleted)";
  if (target.size() >= deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0) {
    return std::nullopt;
  }
  if (target.front() != '/') return std::nullopt;
  return target;
}

std::optional<ProcessSource::FileEntry> LinuxProcessSource::fileEntry(const std::string& path) const {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileEntry{info.st_uid, info.st_mode};
}

}  // namespace zelvora
