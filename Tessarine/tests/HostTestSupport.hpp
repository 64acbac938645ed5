// Fixtures for the host's tests: a private temporary folder, a listening socket standing in for
// the application, pipes and files standing in for the browser's streams, a manual clock, and the
// host run in a child process when a test must talk to both of its ends at once.
#pragma once

#include "Tessarine/AppLauncher.hpp"
#include "Tessarine/HostClock.hpp"
#include "Tessarine/NativeHost.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zelvora::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(const std::string& payload);
Bytes bytesOf(const std::string& text);
Bytes concat(std::initializer_list<Bytes> parts);

// A fresh folder under /tmp with mode 0700, removed with its contents at the end.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// A listening Unix socket at `path`; connections wait in the backlog until accepted.
class TestListener {
public:
  explicit TestListener(std::string path);
  ~TestListener();
  TestListener(const TestListener&) = delete;
  TestListener& operator=(const TestListener&) = delete;
  int accept();  // the accepted descriptor, closed by the listener at its end
  bool hasWaitingConnection() const;

private:
  std::string path_;
  int fd_ = -1;
  std::vector<int> accepted_;
};

class ManualHostClock final : public HostClock {
public:
  void wait(std::chrono::microseconds duration) override;
  std::vector<std::chrono::microseconds> waits;
  std::function<void(std::size_t waitCount)> onWait;
};

class RecordingLauncher final : public AppLauncher {
public:
  void launchHostApp() override { ++launches; }
  int launches = 0;
};

// A regular file holding `content`, opened for reading: the browser's side of standard input when
// the test writes everything before the host runs.
int inputFile(const TempFolder& folder, const Bytes& content);

struct Pipe {
  Pipe();
  ~Pipe();
  void closeRead();
  void closeWrite();
  int read = -1;
  int write = -1;
};

Bytes readAll(int fd);
Bytes readExactly(int fd, std::size_t count);
void writeBytes(int fd, const Bytes& bytes);

// Writes the bytes to the descriptor from a child process, so the test can read the far end
// meanwhile; the destructor waits for the child.
class WriterProcess {
public:
  WriterProcess(int fd, const Bytes& bytes);
  ~WriterProcess();
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

private:
  pid_t pid_ = -1;
};

// Runs the host in a child process, wired to pipes the test holds; SIGPIPE is ignored there as in
// the program.
class HostProcess {
public:
  HostProcess(std::string socketPath, std::function<void(NativeHostEnvironment&)> configure = {});
  ~HostProcess();
  int toHost() const { return input_.write; }
  int fromHost() const { return output_.read; }
  void closeInput() { input_.closeWrite(); }
  int exitStatus();  // waits for the child

private:
  Pipe input_;
  Pipe output_;
  pid_t pid_ = -1;
  int status_ = -1;
};

}  // namespace zelvora::testing
