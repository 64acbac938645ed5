#include "PinBridge/NativeMessagingManifestInstaller.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zelvora {
namespace {

namespace fs = std::filesystem;
namespace installer = NativeMessagingManifestInstaller;

const std::string hostPath = "/home/u/zelvora/bin/tessarine";
const char* expectedManifest =
    "{\n"
    "  \"allowed_origins\" : [\n"
    "    \"chrome-extension:\\/\\/hgbmpkcdajelfnoiabkdcmhjepgfnlio\\/\"\n"
    "  ],\n"
    "  \"description\" : \"Zelvora browser bridge\",\n"
    "  \"name\" : \"com.zelvora.bridge\",\n"
    "  \"path\" : \"\\/home\\/u\\/zelvora\\/bin\\/tessarine\",\n"
    "  \"type\" : \"stdio\"\n"
    "}";

class ManifestInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config = fs::path(::testing::TempDir()) / ("manifests-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(config);
    fs::create_directories(config);
  }
  void TearDown() override { fs::remove_all(config); }

  std::string manifestAt(const std::string& browser) const { return (config / browser / "NativeMessagingHosts" / "com.zelvora.bridge.json").string(); }
  static std::string read(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> install(bool force, std::optional<std::string> host = hostPath,
                                   std::vector<std::string> extra = {}) const {
    return installer::installIfNeeded(host, extra, force, config.string());
  }

  fs::path config;
};

TEST_F(ManifestInstallerTest, WritesChromesManifestEvenWithoutChromeAndTheExactBytes) {
  EXPECT_EQ(install(false), std::vector<std::string>{manifestAt("google-chrome")});
  EXPECT_EQ(read(manifestAt("google-chrome")), expectedManifest);
}

TEST_F(ManifestInstallerTest, WritesOnlyIntoBrowsersThatArePresentInOrder) {
  fs::create_directories(config / "microsoft-edge");
  fs::create_directories(config / "BraveSoftware/Brave-Browser");
  fs::create_directories(config / "google-chrome-dev");  // no such channel folder on Linux
  EXPECT_EQ(install(false), (std::vector<std::string>{manifestAt("google-chrome"), manifestAt("microsoft-edge"),
                                                      manifestAt("BraveSoftware/Brave-Browser")}));
  EXPECT_FALSE(fs::exists(config / "google-chrome-dev/NativeMessagingHosts"));
  EXPECT_FALSE(fs::exists(config / "chromium"));
}

TEST_F(ManifestInstallerTest, RewritesOnlyWhenTheBytesDifferOrWhenForced) {
  fs::create_directories(config / "chromium");
  auto first = install(false);
  const auto chromium = manifestAt("chromium");
  // Same content: the file is left alone (its inode stays), and both are still reported.
  auto inode = [](const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  };
  auto before = inode(chromium);
  EXPECT_EQ(install(false), first);
  EXPECT_EQ(inode(chromium), before);

  EXPECT_EQ(install(true), first);
  EXPECT_NE(inode(chromium), before);

  auto moved = installer::installIfNeeded(std::string("/elsewhere/tessarine"), {}, false, config.string());
  EXPECT_EQ(moved, first);
  EXPECT_NE(read(chromium).find("\\/elsewhere\\/tessarine"), std::string::npos);
}

TEST_F(ManifestInstallerTest, NoHostWritesNothing) {
  EXPECT_TRUE(install(false, std::nullopt).empty());
  EXPECT_TRUE(fs::is_empty(config));
}

TEST_F(ManifestInstallerTest, AFolderThatCannotBeWrittenIsLeftOutAndTheOthersGoOn) {
  fs::create_directories(config / "chromium");
  // A file where the hosts folder should be: Chromium's manifest cannot be written.
  std::ofstream(config / "chromium" / "NativeMessagingHosts") << "x";
  EXPECT_EQ(install(false), std::vector<std::string>{manifestAt("google-chrome")});
}

TEST(ManifestText, ExtraOriginsFollowOnceEach) {
  auto text = installer::manifestText("/h", {"hgbmpkcdajelfnoiabkdcmhjepgfnlio", "abc", "hgbmpkcdajelfnoiabkdcmhjepgfnlio"});
  EXPECT_NE(text.find("  \"allowed_origins\" : [\n"
                      "    \"chrome-extension:\\/\\/hgbmpkcdajelfnoiabkdcmhjepgfnlio\\/\",\n"
                      "    \"chrome-extension:\\/\\/abc\\/\"\n"
                      "  ],\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace zelvora
