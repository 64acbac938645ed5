// Stands in for the application when the host starts it: listens where TESSARINE_TEST_SOCKET says,
// echoes the first frame it receives and then reports, as one more frame, how it was started:
// "sid=" and its session id, "devnull=1" when its standard streams are the
// null device, "inherited=0" when no other descriptor came with it. Ends when its client ends, or
// after 20 s without one.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool streamsAreNullDevice() {
  struct stat null {};
  if (::stat("/dev/null", &null) != 0) {
    return false;
  }
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat stream {};
    if (::fstat(fd, &stream) != 0 || stream.st_rdev != null.st_rdev || !S_ISCHR(stream.st_mode)) {
      return false;
    }
  }
  return true;
}

int inheritedDescriptors() {
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) {
    return -1;
  }
  int count = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] != '.' && fd > 2 && fd != ::dirfd(folder)) {
      ++count;
    }
  }
  ::closedir(folder);
  return count;
}

bool readExact(int fd, std::uint8_t* bytes, std::size_t count) {
  std::size_t offset = 0;
  while (offset < count) {
    const ssize_t got = ::read(fd, bytes + offset, count - offset);
    if (got <= 0) {
      return false;
    }
    offset += static_cast<std::size_t>(got);
  }
  return true;
}

bool writeAll(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string frame(const std::string& payload) {
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &length, 4);
  return bytes + payload;
}

}  // namespace

int main() {
  const std::string report = "sid=" + std::to_string(::getsid(0)) +
                             " devnull=" + std::to_string(streamsAreNullDevice()) +
                             " inherited=" + std::to_string(inheritedDescriptors());
  const char* path = std::getenv("TESSARINE_TEST_SOCKET");
  if (path == nullptr) {
    return 2;
  }
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0) {
    return 3;
  }
  pollfd waiting{listener, POLLIN, 0};
  if (::poll(&waiting, 1, 20000) != 1) {
    ::unlink(path);
    return 4;
  }
  const int client = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  ::unlink(path);

  std::uint8_t length[4];
  if (client < 0 || !readExact(client, length, 4)) {
    return 5;
  }
  std::uint32_t size = 0;
  std::memcpy(&size, length, 4);
  std::string payload(size, '\0');
  if (!readExact(client, reinterpret_cast<std::uint8_t*>(payload.data()), size)) {
    return 6;
  }
  if (!writeAll(client, frame(payload)) || !writeAll(client, frame(report))) {
    return 7;
  }
  char rest[4096];
  while (::read(client, rest, sizeof rest) > 0) {
  }
  return 0;
}
