#include "Tessarine/tests/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvora::testing {

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes frame(const std::string& payload) {
  const auto length = static_cast<std::uint32_t>(payload.size());
  Bytes bytes{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TempFolder::TempFolder() {
  std::string pattern = "/tmp/tessarine-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

TestListener::TestListener(std::string path) : path_(std::move(path)) {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd_, 8) != 0) {
    ADD_FAILURE() << "listen on " << path_ << ": " << std::strerror(errno);
  }
}

TestListener::~TestListener() {
  for (const int fd : accepted_) {
    ::close(fd);
  }
  ::close(fd_);
  ::unlink(path_.c_str());
}

int TestListener::accept() {
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "accept: " << std::strerror(errno);
  } else {
    accepted_.push_back(fd);
  }
  return fd;
}

bool TestListener::hasWaitingConnection() const {
  pollfd entry{fd_, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1;
}

void ManualHostClock::wait(std::chrono::microseconds duration) {
  waits.push_back(duration);
  if (onWait) {
    onWait(waits.size());
  }
}

int inputFile(const TempFolder& folder, const Bytes& content) {
  const std::string path = folder.file("input-" + std::to_string(content.size()));
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  writeBytes(fd, content);
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

Pipe::Pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
  }
  read = ends[0];
  write = ends[1];
}

Pipe::~Pipe() {
  closeRead();
  closeWrite();
}

void Pipe::closeRead() {
  if (read >= 0) {
    ::close(read);
    read = -1;
  }
}

void Pipe::closeWrite() {
  if (write >= 0) {
    ::close(write);
    write = -1;
  }
}

Bytes readAll(int fd) {
  Bytes all;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return all;
    }
    all.insert(all.end(), buffer, buffer + got);
  }
}

Bytes readExactly(int fd, std::size_t count) {
  Bytes bytes(count);
  std::size_t offset = 0;
  while (offset < count) {
    const ssize_t got = ::read(fd, bytes.data() + offset, count - offset);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      bytes.resize(offset);
      return bytes;
    }
    offset += static_cast<std::size_t>(got);
  }
  return bytes;
}

void writeBytes(int fd, const Bytes& bytes) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + offset, bytes.size() - offset);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    ASSERT_GT(written, 0) << std::strerror(errno);
    offset += static_cast<std::size_t>(written);
  }
}

WriterProcess::WriterProcess(int fd, const Bytes& bytes) {
  pid_ = ::fork();
  if (pid_ == 0) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
      const ssize_t written = ::write(fd, bytes.data() + offset, bytes.size() - offset);
      if (written <= 0 && errno != EINTR) {
        ::_exit(1);
      }
      offset += written > 0 ? static_cast<std::size_t>(written) : 0;
    }
    ::_exit(0);
  }
}

WriterProcess::~WriterProcess() {
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer could not write everything";
}

HostProcess::HostProcess(std::string socketPath,
                         std::function<void(NativeHostEnvironment&)> configure) {
  pid_ = ::fork();
  if (pid_ == 0) {
    ::signal(SIGPIPE, SIG_IGN);
    input_.closeWrite();
    output_.closeRead();
    ManualHostClock clock;
    RecordingLauncher launcher;
    NativeHostEnvironment environment;
    environment.input = input_.read;
    environment.output = output_.write;
    environment.error = STDERR_FILENO;
    environment.socketPath = socketPath;
    environment.user = ::getuid();
    environment.clock = &clock;
    environment.launcher = &launcher;
    if (configure) {
      configure(environment);
    }
    ::_exit(static_cast<int>(runNativeHost(environment)));
  }
  input_.closeRead();
  output_.closeWrite();
}

HostProcess::~HostProcess() {
  input_.closeWrite();
  exitStatus();
}

int HostProcess::exitStatus() {
  if (pid_ > 0) {
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    pid_ = -1;
  }
  return status_;
}

}  // namespace zelvora::testing
