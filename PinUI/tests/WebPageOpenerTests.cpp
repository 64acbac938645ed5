#include <gtest/gtest.h>

#include <map>

#include "PinUI/WebPageOpener.hpp"
#include "PinUI/tests/PinWindowFixture.hpp"
#include "PinUI/tests/RecordingProcessRunner.hpp"

using namespace zelvora;
using namespace zelvora::testing;

namespace {

class InstalledApplications final : public desktop::Applications {
 public:
  std::map<std::string, std::string> installed;
  std::vector<desktop::RunningApplication> runningApplications() override { return {}; }
  std::optional<std::string> applicationURL(const std::string& bundleID) override {
    auto found = installed.find(bundleID);
    return found == installed.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
};

// What was started: the program ("launch:" and the application's entry for a named browser) and
// its arguments.
struct Started {
  std::string program;
  std::vector<std::string> arguments;
  friend bool operator==(const Started&, const Started&) = default;
};

struct OpenerFixture {
  PinWindowFixture pins;
  InstalledApplications applications;
  RecordingProcessRunner runner;
  std::vector<Started> launched;
  std::vector<std::string> log;

  OpenerFixture() {
    applications.installed["org.mozilla.firefox"] = "/usr/share/applications/firefox.desktop";
    pins.runtime.pageOpener = std::make_shared<WebPageOpener>(
        pins.test.env(), applications, runner,
        [this](const std::string& url, const std::string& application) {
          launched.push_back({"launch:" + application, {url}});
        },
        [this](std::string_view message) { log.emplace_back(message); });
  }

  std::vector<Started> started() {
    pins.test.runUntilIdle();
    std::vector<Started> all = launched;
    for (const auto& request : runner.requests) all.push_back({request.executable, request.arguments});
    return all;
  }
};

}  // namespace

TEST(WebPageOpener, OnlyWebAddressesAreOpenedEachAsOneArgument) {
  struct Case {
    const char* url;
    std::optional<std::string> browser;
    std::vector<Started> expected;
  };
  const std::string hostile = "https://example.com/a b?q=\"x\"&r='y'&s=$(id)`id`;rm -rf ~";
  const std::vector<Case> cases = {
      {"https://example.com/page", "org.mozilla.firefox",
       {{"launch:/usr/share/applications/firefox.desktop", {"https://example.com/page"}}}},
      {"https://example.com/page", "com.unknown.browser", {{"/usr/bin/xdg-open", {"https://example.com/page"}}}},
      {"HTTP://example.com", std::nullopt, {{"/usr/bin/xdg-open", {"HTTP://example.com"}}}},
      {hostile.c_str(), std::nullopt, {{"/usr/bin/xdg-open", {hostile}}}},
      {"file:///etc/passwd", "org.mozilla.firefox", {}},
      {"javascript:1", std::nullopt, {}},
      {"not a url", std::nullopt, {}},
      {"https://", std::nullopt, {}},
      {"-https://example.com", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    OpenerFixture f;
    PinSpec spec = webPin(c.url);
    spec.content.web()->browserBundleID = c.browser;
    auto pin = f.pins.open(spec);
    pin->openWebPinInBrowser();
    EXPECT_EQ(f.started(), c.expected) << c.url;
    EXPECT_EQ(f.log.size(), c.expected.empty() ? 1u : 0u) << c.url;
  }
}

TEST(WebPageOpener, AFrozenWebPinOpensByItsSpecAndACapturePinOpensNothing) {
  OpenerFixture f;
  auto web = f.pins.open(frozen(webPin("https://example.com"), {64, 48}), stillImage(64, 48));
  web->openWebPinInBrowser();
  auto capture = f.pins.open(capturePin());
  capture->openWebPinInBrowser();
  EXPECT_EQ(f.started(), (std::vector<Started>{{"/usr/bin/xdg-open", {"https://example.com"}}}));
}
