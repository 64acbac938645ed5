// Throughput of the host's relay: 256 MiB in 1 MiB frames from the browser's pipe to the
// application's socket, next to a plain pipe-to-socket copy of the same bytes with the same
// 64 KiB buffer, which is as fast as this machine moves them through a pipe and a socket.
// Writer, copier and reader are separate processes, as browser, host and application are.
#include "Tessarine/NativeHost.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zelvora {
namespace {

constexpr std::size_t frameBytes = 1 << 20;
constexpr std::size_t frameCount = 256;
constexpr std::size_t totalBytes = frameBytes * frameCount;

class NoWait final : public HostClock {
public:
  void wait(std::chrono::microseconds) override {}
};

class NoLaunch final : public AppLauncher {
public:
  void launchHostApp() override {}
};

std::vector<std::uint8_t> oneFrame() {
  const std::size_t payloadBytes = frameBytes - 4;
  std::string payload = R"({"type":"mirror","data":")";
  payload.resize(payloadBytes - 2, 'x');
  payload += "\"}";
  std::vector<std::uint8_t> bytes(4);
  const auto length = static_cast<std::uint32_t>(payload.size());
  std::memcpy(bytes.data(), &length, 4);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

bool writeAllBytes(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::send(fd, bytes, count, MSG_NOSIGNAL);
    const ssize_t result = written < 0 && errno == ENOTSOCK ? ::write(fd, bytes, count) : written;
    if (result < 0 && errno == EINTR) {
      continue;
    }
    if (result <= 0) {
      return false;
    }
    bytes += result;
    count -= static_cast<std::size_t>(result);
  }
  return true;
}

template <class Body>
pid_t inChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_IGN);
    ::_exit(body());
  }
  return pid;
}

void waitFor(pid_t pid) {
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

struct Stage {
  Stage() {
    std::string pattern = "/tmp/tessarine-bench-XXXXXX";
    folder = ::mkdtemp(pattern.data());
    socketPath = folder + "/bridge.sock";
    listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
  }
  ~Stage() {
    ::close(listener);
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::string socketPath;
  int listener = -1;
};

// One run: a writer process feeds the pipe, `copier` moves pipe to socket in its own process, and
// this process drains the socket. Gives the bytes that arrived.
template <class Copier>
std::size_t pushThrough(const Stage& stage, const std::vector<std::uint8_t>& frame, Copier copier) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    return 0;
  }
  const pid_t writer = inChild([&] {
    ::close(pipeEnds[0]);
    for (std::size_t i = 0; i < frameCount; ++i) {
      if (!writeAllBytes(pipeEnds[1], frame.data(), frame.size())) {
        return 1;
      }
    }
    return 0;
  });
  const pid_t relay = inChild([&] {
    ::close(pipeEnds[1]);
    return copier(pipeEnds[0], stage.socketPath);
  });
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);

  const int connection = ::accept(stage.listener, nullptr, nullptr);
  std::vector<std::uint8_t> buffer(frameBytes);
  std::size_t received = 0;
  for (;;) {
    const ssize_t got = ::read(connection, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    received += static_cast<std::size_t>(got);
  }
  ::close(connection);
  waitFor(writer);
  waitFor(relay);
  return received;
}

int runHost(int input, const std::string& socketPath) {
  NoWait clock;
  NoLaunch launcher;
  NativeHostEnvironment environment;
  environment.input = input;
  environment.output = ::open("/dev/null", O_WRONLY);
  environment.socketPath = socketPath;
  environment.user = ::getuid();
  environment.clock = &clock;
  environment.launcher = &launcher;
  return static_cast<int>(runNativeHost(environment));
}

int plainCopy(int input, const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    return 1;
  }
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t got = ::read(input, chunk.data(), chunk.size());
    if (got <= 0) {
      break;
    }
    if (!writeAllBytes(fd, chunk.data(), static_cast<std::size_t>(got))) {
      return 1;
    }
  }
  ::close(fd);
  return 0;
}

template <class Copier>
void runThroughput(benchmark::State& state, Copier copier) {
  const auto frame = oneFrame();
  Stage stage;
  for (auto _ : state) {
    const std::size_t received = pushThrough(stage, frame, copier);
    if (received != totalBytes) {
      state.SkipWithError("not every byte arrived");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes));
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(state.iterations() * totalBytes) / 1e6,
                                              benchmark::Counter::kIsRate);
}

void BM_RelayThroughTessarine(benchmark::State& state) { runThroughput(state, runHost); }
void BM_PlainPipeToSocketCopy(benchmark::State& state) { runThroughput(state, plainCopy); }

BENCHMARK(BM_RelayThroughTessarine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainPipeToSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace zelvora
