#include "Tessarine/NativeHost.hpp"

#include "Tessarine/tests/HostTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::concat;
using testing::frame;

const std::string launchingHello = R"({"type":"hello","launchApp":true})";
const std::string plainHello = R"({"type":"hello"})";

// The host runs in this process with everything the browser sends already written to a file, so
// the whole conversation is over when it returns.
class NativeHostTest : public ::testing::Test {
protected:
  HostExitStatus run(const Bytes& input) { return runAt(socketPath, input); }

  HostExitStatus runAt(const std::string& path, const Bytes& input) {
    const int fd = testing::inputFile(folder, input);
    NativeHostEnvironment environment;
    environment.input = fd;
    environment.output = output.write;
    environment.error = errors->write;
    environment.socketPath = path;
    environment.user = ::getuid();
    environment.clock = &clock;
    environment.launcher = &launcher;
    const HostExitStatus status = runNativeHost(environment);
    ::close(fd);
    return status;
  }

  // Everything written to standard error since the last call.
  std::string errorText() {
    errors->closeWrite();
    const Bytes text = testing::readAll(errors->read);
    errors = std::make_unique<testing::Pipe>();
    return std::string(text.begin(), text.end());
  }

  testing::TempFolder folder;
  std::string socketPath = folder.file("bridge.sock");
  testing::ManualHostClock clock;
  testing::RecordingLauncher launcher;
  testing::Pipe output;
  std::unique_ptr<testing::Pipe> errors = std::make_unique<testing::Pipe>();
};

TEST_F(NativeHostTest, ForwardsTheFirstFrameWithItsLengthAndThenEverythingElseUnchanged) {
  testing::TestListener app(socketPath);
  const Bytes input = concat({frame(plainHello), frame(""), frame(R"({"type":"pick"})"), Bytes{0x2B, 0x00}});

  EXPECT_EQ(run(input), HostExitStatus::success);

  EXPECT_EQ(testing::readAll(app.accept()), input);
  EXPECT_EQ(launcher.launches, 0);
  EXPECT_EQ(errorText(), "");
}

TEST_F(NativeHostTest, AnEmptyFirstPayloadIsStillForwarded) {
  testing::TestListener app(socketPath);
  EXPECT_EQ(run(Bytes{0, 0, 0, 0}), HostExitStatus::success);
  EXPECT_EQ(testing::readAll(app.accept()), (Bytes{0, 0, 0, 0}));
}

struct FirstFrameCase {
  const char* name;
  Bytes input;
  HostExitStatus status;
};

TEST_F(NativeHostTest, AFirstFrameThatIsMissingShortOrOversizedConnectsToNobody) {
  Bytes truncated = frame(launchingHello);
  truncated.pop_back();
  const FirstFrameCase cases[] = {
      {"no input", {}, HostExitStatus::success},
      {"three length bytes", {0x10, 0x00, 0x00}, HostExitStatus::success},
      {"payload shorter than its length", truncated, HostExitStatus::failure},
      {"length of 16 MiB + 1", {0x01, 0x00, 0x00, 0x01, '{', '}'}, HostExitStatus::failure},
  };
  testing::TestListener app(socketPath);
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.input), c.status) << c.name;
    EXPECT_FALSE(app.hasWaitingConnection()) << c.name;
  }
  EXPECT_EQ(launcher.launches, 0);
  EXPECT_EQ(errorText(), "");
}

TEST_F(NativeHostTest, NobodyListeningAndNoLaunchRequestedEndsQuietly) {
  for (const std::string& payload : {plainHello, std::string(R"({"launchApp":"true"})"),
                                     std::string(R"([{"launchApp":true}])")}) {
    EXPECT_EQ(run(frame(payload)), HostExitStatus::success) << payload;
  }
  EXPECT_EQ(launcher.launches, 0);
  EXPECT_TRUE(clock.waits.empty());
  EXPECT_EQ(errorText(), "");
}

TEST_F(NativeHostTest, AMissingSocketFolderMeansNobodyListens) {
  EXPECT_EQ(runAt(folder.file("not-yet/bridge.sock"), frame(plainHello)), HostExitStatus::success);
  EXPECT_EQ(errorText(), "");
}

TEST_F(NativeHostTest, LaunchesTheApplicationAndRetriesUntilItListens) {
  std::optional<testing::TestListener> app;
  clock.onWait = [&](std::size_t waitCount) {
    EXPECT_EQ(launcher.launches, 1) << "the application is started before the first wait";
    if (waitCount == 4) {
      app.emplace(socketPath);
    }
  };
  const Bytes input = concat({frame(launchingHello), frame(R"({"type":"pong"})")});

  EXPECT_EQ(run(input), HostExitStatus::success);

  EXPECT_EQ(launcher.launches, 1);
  EXPECT_EQ(clock.waits, std::vector<std::chrono::microseconds>(4, 100ms));
  ASSERT_TRUE(app);
  EXPECT_EQ(testing::readAll(app->accept()), input);
}

TEST_F(NativeHostTest, GivesUpAfterThirtyAttemptsAHundredMillisecondsApart) {
  EXPECT_EQ(run(frame(launchingHello)), HostExitStatus::failure);

  EXPECT_EQ(launcher.launches, 1);
  EXPECT_EQ(clock.waits, std::vector<std::chrono::microseconds>(30, 100ms));
  EXPECT_EQ(errorText(), "Tessarine: could not connect to " + socketPath + "\n");
}

TEST_F(NativeHostTest, APathTooLongForASocketAddressIsNeverConnectedNorCut) {
  const std::size_t field = sizeof(sockaddr_un{}.sun_path);
  std::string longest = folder.path() + "/";
  longest.resize(field - 1, 'p');
  testing::TestListener app(longest);
  const std::string tooLong = longest + "x";

  EXPECT_EQ(runAt(tooLong, frame(launchingHello)), HostExitStatus::failure);

  EXPECT_FALSE(app.hasWaitingConnection());
  EXPECT_EQ(clock.waits.size(), 30u);
  EXPECT_EQ(errorText(), "Tessarine: could not connect to " + tooLong + "\n");
}

// Another user who can replace the socket, or who listens in its place, would receive the
// extension's messages: cookies included.
struct UnsafeFolderCase {
  const char* name;
  bool needsRoot;
  std::function<std::string(testing::TempFolder&)> prepare;  // gives the socket folder to use
};

TEST_F(NativeHostTest, RefusesASocketFolderThatIsNotPrivateToTheUser) {
  const UnsafeFolderCase cases[] = {
      {"symbolic link to a private folder", false,
       [](testing::TempFolder& f) {
         std::filesystem::create_directory_symlink(f.path(), f.file("link"));
         return f.file("link");
       }},
      {"group may enter", false,
       [](testing::TempFolder& f) {
         ::chmod(f.path().c_str(), 0750);
         return f.path();
       }},
      {"others may write", false,
       [](testing::TempFolder& f) {
         ::chmod(f.path().c_str(), 0703);
         return f.path();
       }},
      {"owned by another user", true,
       [](testing::TempFolder& f) {
         EXPECT_EQ(::chown(f.path().c_str(), 65534, 65534), 0);
         return f.path();
       }},
  };
  for (const auto& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) {
      continue;
    }
    testing::TempFolder place;
    testing::TestListener app(place.file("bridge.sock"));
    const std::string unsafeFolder = c.prepare(place);

    EXPECT_EQ(runAt(unsafeFolder + "/bridge.sock", frame(launchingHello)), HostExitStatus::failure)
        << c.name;

    EXPECT_FALSE(app.hasWaitingConnection()) << c.name;
    EXPECT_EQ(launcher.launches, 0) << c.name;
    EXPECT_EQ(errorText(),
              "Tessarine: refusing socket folder not private to this user: " + unsafeFolder + "\n")
        << c.name;
  }
}

TEST_F(NativeHostTest, RefusesAListenerRunningAsAnotherUser) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to listen as another user";
  }
  testing::Pipe ready;
  testing::Pipe release;
  const pid_t listener = ::fork();
  if (listener == 0) {
    errors->closeWrite();
    release.closeWrite();
    // Bound as this user in this user's folder, listening as "nobody": the credentials a client
    // sees are those of the listening call.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool listening = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::setresgid(65534, 65534, 65534) == 0 &&
                           ::setresuid(65534, 65534, 65534) == 0 && ::listen(fd, 8) == 0;
    const char state = listening ? 'y' : 'n';
    (void)!::write(ready.write, &state, 1);
    char ignored;
    (void)!::read(release.read, &ignored, 1);
    ::_exit(0);
  }
  release.closeRead();
  ready.closeWrite();
  ASSERT_EQ(testing::readExactly(ready.read, 1), (Bytes{'y'}));

  EXPECT_EQ(run(frame(launchingHello)), HostExitStatus::failure);

  EXPECT_EQ(errorText(), "Tessarine: refusing socket served by another user: " + socketPath + "\n");
  release.closeWrite();
  ::waitpid(listener, nullptr, 0);
}

}  // namespace
}  // namespace zelvora
