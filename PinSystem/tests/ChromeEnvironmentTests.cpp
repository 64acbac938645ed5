#include "PinSystem/ChromeEnvironment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "PinSystem/SystemSettingsWindow.hpp"
#include "Platform/Desktop/sim/Sim.hpp"
#include "Platform/Desktop/sim/SimBrowser.hpp"
#include "Platform/Desktop/testing/SimFaults.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/TestEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::int32_t kChrome = 50;

class ChromeEnvironmentTest : public ::testing::Test {
 protected:
  ChromeEnvironmentTest() { sim.addDisplay({.bounds = {0, 0, 1920, 1080}}); }

  void startChrome(std::optional<std::string> bundleURL = "/opt/google/chrome") {
    sim.addApp({.pid = kChrome, .bundleID = "com.google.Chrome.beta", .name = "Chrome", .bundleURL = bundleURL});
  }

  runtime::TestEnv env;
  desktop::Sim sim{1};
  desktop::SimFaults faults{sim};
  desktop::SimBrowser browser{env, sim};
  ChromeEnvironment chrome{env, {sim, sim, sim, sim, sim}, browser};
};

TEST_F(ChromeEnvironmentTest, FindsChromeRunningOrInstalled) {
  EXPECT_FALSE(chrome.isInstalled());
  EXPECT_FALSE(chrome.isRunning());
  sim.installApplication("com.google.Chrome.dev", "/opt/chrome-dev");
  EXPECT_EQ(chrome.chromeApplicationURL(), "/opt/chrome-dev");
  startChrome();
  EXPECT_TRUE(chrome.isRunning());
  EXPECT_EQ(chrome.chromeApplicationURL(), "/opt/google/chrome");
  EXPECT_TRUE(ChromeEnvironment::isGoogleChromeBundleID("com.google.Chrome.anything"));
  EXPECT_FALSE(ChromeEnvironment::isGoogleChromeBundleID("org.chromium.Chromium"));
  EXPECT_FALSE(ChromeEnvironment::isGoogleChromeBundleID(std::nullopt));
}

TEST_F(ChromeEnvironmentTest, OpensAStorePageInAProfileOrWithout) {
  chrome.openStorePage("https://store.example/ext", "Profile 1");
  env.runUntilIdle();
  chrome.openStorePage("https://store.example/ext", std::nullopt);
  env.runUntilIdle();
  startChrome();
  chrome.openStorePage("https://store.example/ext", "");
  env.runUntilIdle();
  EXPECT_EQ(browser.openerCalls(),
            (std::vector<std::vector<std::string>>{
                {"-na", "Google Chrome", "--args", "--profile-directory=Profile 1", "https://store.example/ext"},
                {"-a", "Google Chrome", "https://store.example/ext"},
                {"-a", "/opt/google/chrome", "https://store.example/ext"}}));
}

TEST_F(ChromeEnvironmentTest, OpensTheExtensionsPageAfterStartingTheProfile) {
  startChrome();
  chrome.openExtensionsPage("abc", "Profile 1");
  env.runUntilIdle();
  EXPECT_EQ(browser.openerCalls(), (std::vector<std::vector<std::string>>{
                                       {"-na", "/opt/google/chrome", "--args", "--profile-directory=Profile 1"}}));
  EXPECT_TRUE(browser.pageOpenings().empty());
  env.advance(349ms);
  EXPECT_TRUE(browser.pageOpenings().empty());
  env.advance(1ms);
  EXPECT_EQ(browser.pageOpenings(), (std::vector<std::pair<std::string, std::string>>{
                                        {"com.google.Chrome.beta", "chrome://extensions/?id=abc"}}));

  chrome.openExtensionsPage("def", "");
  env.runUntilIdle();
  EXPECT_EQ(browser.openerCalls().size(), 1u) << "an empty profile name skips the opener";
  EXPECT_EQ(browser.pageOpenings().back().second, "chrome://extensions/?id=def");
}

TEST_F(ChromeEnvironmentTest, ThePageOpeningProgramEscapesTheIdentifier) {
  const auto program = ChromeEnvironment::pageOpeningProgram("a\"b\\c");
  EXPECT_NE(program.find(R"(tell application id "a\"b\\c")"), std::string::npos);
  EXPECT_NE(program.find("with timeout of 5 seconds"), std::string::npos);
}

TEST_F(ChromeEnvironmentTest, TheFrontWindowFrameIsTheFrontmostLargeOne) {
  EXPECT_FALSE(chrome.frontmostWindowFrame());
  startChrome();
  sim.openWindow({.owner = kChrome, .bounds = {100, 50, 800, 600}, .title = "back"});
  sim.openWindow({.owner = kChrome, .bounds = {300, 300, 200, 600}, .title = "narrow"});
  EXPECT_EQ(chrome.frontmostWindowFrame(), Rect(100, 430, 800, 600));
  sim.openWindow({.owner = kChrome, .bounds = {10, 10, 201, 201}, .title = "front"});
  EXPECT_EQ(chrome.frontmostWindowFrame(), Rect(10, 869, 201, 201));
  EXPECT_FALSE(SystemSettingsWindow::frontFrame(sim, sim, {}));
}

TEST(ChromeUserData, LivesInTheConfigurationFolder) {
  EXPECT_EQ(ChromeEnvironment::defaultUserDataDirectory("/cfg", "/home/u"), "/cfg/google-chrome");
  EXPECT_EQ(ChromeEnvironment::defaultUserDataDirectory("relative", "/home/u"), "/home/u/.config/google-chrome");
  EXPECT_EQ(ChromeEnvironment::defaultUserDataDirectory(std::nullopt, "/home/u"), "/home/u/.config/google-chrome");
}

TEST(ChromeUserData, ReadsEveryProfileWithItsExtensionState) {
  const auto folder = fs::path(::testing::TempDir()) / ("chrome-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "Default");
  fs::create_directories(folder / "Profile 1");
  const auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  write(folder / "Local State", R"({"profile": {"info_cache": {"Default": {"name": "Me"}, "Profile 1": {"name": "Work"}}}})");
  write(folder / "Default" / "Secure Preferences", R"({"extensions": {"settings": {"x": {"state": 1}}}})");
  write(folder / "Profile 1" / "Preferences", R"({"extensions": {"settings": {"x": {"state": 0}}}})");

  const auto profiles = ChromeEnvironment::readProfiles({"x"}, folder.string());
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0], (ChromeProfileConfig{"Default", "Me", std::nullopt, ChromeProfileExtensionState::enabled("x")}));
  EXPECT_EQ(profiles[1].extensionState, ChromeProfileExtensionState::disabled("x"));
  EXPECT_TRUE(ChromeEnvironment::readProfiles({"x"}, (folder / "missing").string()).empty());
  fs::remove_all(folder);
}

class ChromeProfileFilesTest : public ::testing::Test {
 protected:
  ChromeProfileFilesTest() {
    fs::remove_all(root_);
    fs::create_directories(userData_ / "Default");
  }
  ~ChromeProfileFilesTest() override { fs::remove_all(root_); }

  static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  const fs::path root_ = fs::path(::testing::TempDir()) /
                         ("chrome-files-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path userData_ = root_ / "google-chrome";
  static inline const std::string kEnabled = R"({"extensions": {"settings": {"x": {"state": 1}}}})";
};

TEST_F(ChromeProfileFilesTest, OnlyAPlainFolderNameNamesAProfile) {
  // Preferences outside the user data folder that keys could reach by path.
  fs::create_directories(root_ / "other");
  write(root_ / "other" / "Preferences", kEnabled);
  write(root_ / "Preferences", kEnabled);
  write(userData_ / "Preferences", kEnabled);
  const std::string absolute = (root_ / "other").string();
  write(userData_ / "Local State", R"({"profile": {"info_cache": {"Default": {"name": "Me"}, "..": {},
      "../other": {}, "Default/../../other": {}, ".": {}, "": {}, ")" + absolute + R"(": {}}}})");

  const auto profiles = ChromeEnvironment::readProfiles({"x"}, userData_.string());
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].directory, "Default");
  EXPECT_EQ(profiles[0].extensionState, ChromeProfileExtensionState::notInstalled());
}

// Each of these stands where "Preferences" should be; none is read (a FIFO without a writer would
// block the read for ever, a device never runs dry) and the profile's state comes from the other file.
TEST_F(ChromeProfileFilesTest, AFileThatIsNoRegularFileOrTooLargeContributesNothing) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> place;
  } cases[] = {
      {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
      {"folder", [](const fs::path& path) { fs::create_directory(path); }},
      {"larger than 8 MiB",
       [](const fs::path& path) { write(path, kEnabled + std::string(8 * 1024 * 1024, ' ')); }},
  };
  write(userData_ / "Local State", R"({"profile": {"info_cache": {"Default": {"name": "Me"}}}})");
  const fs::path preferences = userData_ / "Default" / "Preferences";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(preferences);
    c.place(preferences);
    auto profiles = ChromeEnvironment::readProfiles({"x"}, userData_.string());
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].extensionState, ChromeProfileExtensionState::notInstalled());

    write(userData_ / "Default" / "Secure Preferences", kEnabled);
    profiles = ChromeEnvironment::readProfiles({"x"}, userData_.string());
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].extensionState, ChromeProfileExtensionState::enabled("x"));
    fs::remove(userData_ / "Default" / "Secure Preferences");
  }

  // "Local State" itself as a FIFO: no profiles, at once.
  fs::remove(userData_ / "Local State");
  ASSERT_EQ(::mkfifo((userData_ / "Local State").c_str(), 0600), 0);
  EXPECT_TRUE(ChromeEnvironment::readProfiles({"x"}, userData_.string()).empty());
}

}  // namespace
}  // namespace zelvora
