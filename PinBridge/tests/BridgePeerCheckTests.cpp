#include "PinBridge/BridgeConstants.hpp"
#include "PinBridge/BridgePeerPolicy.hpp"
#include "PinBridge/PeerProcess.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace zelvora {
namespace {

constexpr uid_t me = 1000;
const std::string host = "/opt/zelvora/bin/tessarine";
const std::string chrome = "/opt/google/chrome/chrome";

// A process table the test writes: statuses that change on the n-th read show a reused id.
class FakeProcessSource : public ProcessSource {
 public:
  std::map<pid_t, std::vector<Status>> statuses;  // successive reads; the last one repeats
  std::map<pid_t, std::string> executables;
  std::map<std::string, FileEntry> files;

  std::optional<Status> status(pid_t pid) const override {
    auto found = statuses.find(pid);
    if (found == statuses.end() || found->second.empty()) return std::nullopt;
    auto& reads = readCount[pid];
    const auto& list = found->second;
    return list[std::min(reads++, list.size() - 1)];
  }
  std::optional<std::string> executablePath(pid_t pid) const override {
    auto found = executables.find(pid);
    if (found == executables.end()) return std::nullopt;
    return found->second;
  }
  std::optional<FileEntry> fileEntry(const std::string& path) const override {
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }

  // The browser installed by root, its folders closed to others.
  void installRootOwned(const std::string& path) {
    files[path] = {0, S_IFREG | 0755};
    for (auto folder = std::filesystem::path(path).parent_path();; folder = folder.parent_path()) {
      files[folder.string()] = {0, S_IFDIR | 0755};
      if (folder == folder.root_path()) break;
    }
  }

 private:
  mutable std::map<pid_t, std::size_t> readCount;
};

FakeProcessSource browserStartedHost() {
  FakeProcessSource source;
  source.statuses[200] = {{100, 5000}};
  source.statuses[100] = {{1, 4000}};
  source.executables[200] = host;
  source.executables[100] = chrome;
  source.installRootOwned(chrome);
  return source;
}

TEST(PeerProcess, DescribesTheHostAndIdentifiesItsBrowserByInstallPlace) {
  auto source = browserStartedHost();
  PeerProcess peer = PeerProcess::describe(me, 200, source);
  EXPECT_EQ(peer, (PeerProcess{me, 200, host, 100, chrome, BrowserIdentity{"com.google.Chrome", true}}));
  EXPECT_EQ(peer.parentBundleID(), "com.google.Chrome");
}

TEST(PeerProcess, DescriptionsThatMustNotIdentify) {
  struct Case {
    const char* name;
    std::function<void(FakeProcessSource&)> change;
    std::optional<std::string> executable;
    std::optional<pid_t> parent;
    std::optional<BrowserIdentity> identity;
  };
  const Case cases[] = {
      {"browser file writable by group", [](auto& s) { s.files[chrome].mode = S_IFREG | 0775; },
       host, 100, BrowserIdentity{"com.google.Chrome", false}},
      {"folder above owned by the user", [](auto& s) { s.files["/opt/google"].owner = me; },
       host, 100, BrowserIdentity{"com.google.Chrome", false}},
      {"folder above is a link", [](auto& s) { s.files["/opt"].mode = S_IFLNK | 0777; },
       host, 100, BrowserIdentity{"com.google.Chrome", false}},
      {"browser at an unknown place", [](auto& s) { s.executables[100] = "/home/u/chrome"; },
       host, 100, std::nullopt},
      {"browser executable deleted", [](auto& s) { s.executables.erase(100); }, host, 100, std::nullopt},
      {"peer id reused while reading", [](auto& s) { s.statuses[200] = {{100, 5000}, {100, 9999}}; },
       std::nullopt, std::nullopt, std::nullopt},
      {"peer gone", [](auto& s) { s.statuses.erase(200); }, std::nullopt, std::nullopt, std::nullopt},
      {"parent id reused while reading", [](auto& s) { s.statuses[100] = {{1, 4000}, {1, 4100}}; },
       host, std::nullopt, std::nullopt},
      {"no parent", [](auto& s) { s.statuses[200] = {{0, 5000}}; }, host, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto source = browserStartedHost();
    c.change(source);
    PeerProcess peer = PeerProcess::describe(me, 200, source);
    EXPECT_EQ(peer.executablePath, c.executable) << c.name;
    EXPECT_EQ(peer.parentPID, c.parent) << c.name;
    EXPECT_EQ(peer.parentIdentity, c.identity) << c.name;
    if (!c.identity || !c.identity->isValid) {
      EXPECT_EQ(peer.parentBundleID(), std::nullopt) << c.name;
    }
  }
}

TEST(BridgePeerPolicy, DecidesByUserHostAndBrowser) {
  const auto browsers = BridgeConstants::chromiumBrowserBundleIDs();
  const auto verified = BridgePeerPolicy::nativeHost(host, browsers, true);
  const auto relaxed = BridgePeerPolicy::nativeHost(host, browsers, false);
  const auto withoutHost = BridgePeerPolicy::nativeHost(std::nullopt, browsers, true);
  const auto sameUser = BridgePeerPolicy::sameUser();
  const PeerProcess good{me, 200, host, 100, chrome, BrowserIdentity{"com.google.Chrome", true}};
  auto with = [&good](auto change) {
    PeerProcess peer = good;
    change(peer);
    return std::optional<PeerProcess>(peer);
  };
  const std::string linkDir = ::testing::TempDir() + "peer-link";
  std::filesystem::create_directories(linkDir);
  const std::string realHost = linkDir + "/tessarine";
  const std::string link = linkDir + "/tessarine-link";
  { FILE* f = std::fopen(realHost.c_str(), "w"); std::fclose(f); }
  std::filesystem::remove(link);
  std::filesystem::create_symlink(realHost, link);
  const auto linkedPolicy = BridgePeerPolicy::nativeHost(link, browsers, true);

  struct Case {
    const char* name;
    const BridgePeerPolicy& policy;
    std::optional<PeerProcess> peer;
    bool allowed;
  };
  const Case cases[] = {
      {"the expected host from a trusted browser", verified, good, true},
      {"no description", verified, std::nullopt, false},
      {"no description, same user", sameUser, std::nullopt, false},
      {"another user", verified, with([](auto& p) { p.uid = me + 1; }), false},
      {"another user, same-user policy", sameUser, with([](auto& p) { p.uid = me + 1; }), false},
      {"same user without pid", sameUser, PeerProcess{me, 0, {}, {}, {}, {}}, true},
      {"a copy of the host elsewhere", verified, with([](auto& p) { p.executablePath = "/tmp/tessarine"; }), false},
      {"host path with dot segments", verified, with([](auto& p) { p.executablePath = "/opt/zelvora/bin/../bin/tessarine"; }), true},
      {"no host executable known: everyone refused", withoutHost, good, false},
      {"peer executable unknown", verified, with([](auto& p) { p.executablePath.reset(); }), false},
      {"browser identity not valid", verified, with([](auto& p) { p.parentIdentity->isValid = false; }), false},
      {"browser identity not valid, relaxed", relaxed, with([](auto& p) { p.parentIdentity->isValid = false; }), true},
      {"unidentified parent", verified, with([](auto& p) { p.parentIdentity.reset(); }), false},
      {"unidentified parent, relaxed", relaxed, with([](auto& p) { p.parentIdentity.reset(); }), false},
      {"browser outside the accepted set",
       BridgePeerPolicy::nativeHost(host, {"com.brave.Browser"}, true), good, false},
      {"Chromium by its install place", verified,
       with([](auto& p) { p.parentIdentity = BrowserIdentity{"org.chromium.Chromium", true}; }), true},
      {"host started through a symbolic link", linkedPolicy, with([&](auto& p) { p.executablePath = realHost; }), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.policy.allows(c.peer, me), c.allowed) << c.name;
}

TEST(PeerProcess, InspectsARealPeerOfOurOwn) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  auto peer = PeerProcess::inspect(pair[0]);
  ::close(pair[0]);
  ::close(pair[1]);
  ASSERT_TRUE(peer.has_value());
  EXPECT_EQ(peer->uid, ::getuid());
  EXPECT_EQ(peer->pid, ::getpid());
  EXPECT_EQ(peer->executablePath, std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(peer->parentPID, ::getppid());
}

// The process a pidfd refers to, from the kernel's description of the descriptor.
pid_t processOfPidfd(int pidfd) {
  std::ifstream info("/proc/self/fdinfo/" + std::to_string(pidfd));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Pid:", 0) == 0) return static_cast<pid_t>(std::stol(line.substr(4)));
  }
  return -1;
}

bool kernelHandsOutPeerPidfds() {
  utsname name{};
  if (::uname(&name) != 0) return false;
  int major = 0;
  int minor = 0;
  if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
  return major > 6 || (major == 6 && minor >= 5);
}

// The pidfd comes from the connection where the kernel offers one, so it names the process that
// connected, whatever process id the credentials carry by then; elsewhere it is opened by that id.
TEST(PeerProcess, PinsThePeerThroughTheConnectionItself) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const pid_t otherProcess = ::getppid();  // stands for a process that took over the peer's id
  const int pidfd = PeerProcess::pinPeer(pair[0], otherProcess);
  ::close(pair[0]);
  ::close(pair[1]);
  ASSERT_GE(pidfd, 0);
  const pid_t pinned = processOfPidfd(pidfd);
  ::close(pidfd);
  EXPECT_EQ(pinned, kernelHandsOutPeerPidfds() ? ::getpid() : otherProcess);
}

}  // namespace
}  // namespace zelvora
