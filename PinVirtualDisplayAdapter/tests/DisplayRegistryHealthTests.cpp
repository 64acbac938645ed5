#include "PinVirtualDisplayAdapter/DisplayRegistryHealth.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace zelvora {
namespace {

class FakeFileSystem final : public RegistryFileSystem {
 public:
  std::optional<std::int64_t> fileSize(const std::string& path) const override {
    const auto found = sizes.find(path);
    return found == sizes.end() ? std::nullopt : std::optional(found->second);
  }
  std::optional<std::vector<std::string>> directoryNames(const std::string& path) const override {
    const auto found = folders.find(path);
    return found == folders.end() ? std::nullopt : std::optional(found->second);
  }

  std::map<std::string, std::int64_t> sizes;
  std::map<std::string, std::vector<std::string>> folders;
};

std::vector<std::string> profiles(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back("Zelvora-" + std::to_string(i) + ".icc");
  return names;
}

TEST(DisplayRegistryHealth, IsBloatedPastTheCacheLimitOrMoreProfilesThanSerials) {
  struct Case {
    std::optional<std::int64_t> cacheBytes;
    std::size_t profileCount;
    bool bloated;
  };
  for (const auto& c : {Case{131072, 0, false}, Case{131073, 0, true}, Case{std::nullopt, 8, false},
                        Case{std::nullopt, 9, true}, Case{std::nullopt, 0, false}}) {
    SCOPED_TRACE(c.profileCount);
    EXPECT_EQ(DisplayRegistryHealth(c.cacheBytes, profiles(c.profileCount)).isBloated(), c.bloated);
  }
}

TEST(DisplayRegistryHealth, KeepsOnlyOwnProfilesSorted) {
  const DisplayRegistryHealth health(std::nullopt, {"Zelvora.txt", "Zelvora-1.icc", "zelvora.icc", "Other.icc",
                                                    "Zelvora.ICC", "Zelvane 2.icc"});
  EXPECT_EQ(health.ownProfiles, (std::vector<std::string>{"Zelvane 2.icc", "Zelvora-1.icc"}));
}

TEST(DisplayRegistryHealth, ScanReadsTheCacheAndTheProfileFolder) {
  FakeFileSystem files;
  EXPECT_EQ(DisplayRegistryHealth::scan(files), DisplayRegistryHealth(std::nullopt, {}));

  files.sizes[std::string(DisplayRegistryHealth::cacheURL)] = 4096;
  files.folders[std::string(DisplayRegistryHealth::profilesDirectory)] = {"Zelvora-2.icc", "Zelvora-1.icc", "x.icc"};
  const auto health = DisplayRegistryHealth::scan(files);
  EXPECT_EQ(health.cacheBytes, 4096);
  EXPECT_EQ(health.ownProfiles, (std::vector<std::string>{"Zelvora-1.icc", "Zelvora-2.icc"}));
  EXPECT_EQ(DisplayRegistryHealth::scan(files), health);
}

TEST(DisplayRegistryHealth, TheRealScanOfThisMachineFindsNothingToClean) {
  const auto health = DisplayRegistryHealth::scan(LocalRegistryFileSystem());
  EXPECT_FALSE(health.cacheBytes);
  EXPECT_TRUE(health.ownProfiles.empty());
  EXPECT_FALSE(health.isBloated());
}

TEST(DisplayRegistryHealth, CleanupCommandQuotesEveryPath) {
  EXPECT_EQ(DisplayRegistryHealth(std::nullopt, {}).cleanupCommand(),
            "/bin/rm -f '/Library/Caches/ColorSync/com.apple.colorsync.devices'");
  EXPECT_EQ(DisplayRegistryHealth(10, {"Zelvora A'B.icc"}).cleanupCommand(),
            "/bin/rm -f '/Library/Caches/ColorSync/com.apple.colorsync.devices' "
            "'/Library/ColorSync/Profiles/Displays/Zelvora A'\\''B.icc'");
}

// The arguments a real shell reads from the command, each ended by a NUL.
std::vector<std::string> argumentsAsTheShellReadsThem(const std::string& command) {
  const std::string prefix = "/bin/rm -f ";
  EXPECT_EQ(command.rfind(prefix, 0), 0u);
  const std::string printer = "printf '%s\\0' " + command.substr(prefix.size());
  std::string quotedPrinter = "'";
  for (const char c : printer) quotedPrinter += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quotedPrinter += "'";
  FILE* shell = ::popen(("/bin/sh -c " + quotedPrinter).c_str(), "r");
  EXPECT_NE(shell, nullptr);
  std::string output;
  char buffer[256];
  while (const auto count = std::fread(buffer, 1, sizeof buffer, shell)) output.append(buffer, count);
  EXPECT_EQ(::pclose(shell), 0);
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
    arguments.push_back(output.substr(start, end - start));
  }
  return arguments;
}

TEST(DisplayRegistryHealth, AShellReadsEachPathBackAsOneArgument) {
  const std::vector<std::string> names = {"Zelvora A'B.icc", "Zelvora $(id) `id`.icc", "Zelvora \\n\\.icc",
                                          "Zelvora\nline.icc", "Zelvora  two  blanks.icc", "Zelvora ';rm -rf x'.icc"};
  const DisplayRegistryHealth health(1, names);
  std::vector<std::string> expected = {std::string(DisplayRegistryHealth::cacheURL)};
  for (const auto& name : health.ownProfiles) {
    expected.push_back(std::string(DisplayRegistryHealth::profilesDirectory) + "/" + name);
  }
  EXPECT_EQ(argumentsAsTheShellReadsThem(health.cleanupCommand()), expected);
}

}  // namespace
}  // namespace zelvora
