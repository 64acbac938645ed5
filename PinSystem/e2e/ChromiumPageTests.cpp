// The page scripts and Chrome's own files, checked on a real engine: Debian's Chromium, headless.
// "--dump-dom" runs a page's inline scripts and prints the document they leave behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "PinSystem/BrowserPageScripts.hpp"
#include "PinSystem/BrowserScripting.hpp"
#include "PinSystem/ChromeEnvironment.hpp"
#include "Platform/Foundation/SystemProcessRunner.hpp"
#include "Platform/Runtime/Runtime.hpp"
#include "Platform/Runtime/testing/ThreadedEnv.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Json = nlohmann::json;

class ChromiumPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) / ("chromium-pages-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs Chromium on the page (or just starts the profile) and answers what it printed.
  std::string runChromium(const std::string& url, const std::vector<std::string>& extra = {}) {
    runtime::ThreadedEnv env;
    foundation::SystemProcessRunner runner(env);
    std::vector<std::string> arguments = {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                          "--disable-background-networking", "--disable-component-update",
                                          "--disable-sync", "--user-data-dir=" + (folder / "profile").string(),
                                          "--window-size=1024,655"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back("--dump-dom");
    arguments.push_back(url);
    auto answer = std::make_shared<std::optional<Result<foundation::ProcessOutcome, foundation::ProcessError>>>();
    runtime::TaskBody body = [answer, &runner, arguments]() -> runtime::Async<void> {
      foundation::ProcessRequest request{.executable = "/usr/bin/chromium", .arguments = arguments,
                                         .capturesOutput = true, .watchdog = 60s};
      answer->emplace(co_await runner.run(std::move(request)));
    };
    runtime::spawn(env, env.mainActor(), "chromium", std::move(body));
    EXPECT_TRUE(env.waitForTasks(90s));
    EXPECT_TRUE(answer->has_value() && **answer && (**answer)->succeeded()) << "Chromium did not run";
    return answer->has_value() && **answer ? (**answer)->output : std::string();
  }

  fs::path folder;
};

std::string percentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Each case runs one of the scripts and files its answer under its name; the harness writes the
// answers, URI-encoded, into the element "out".
constexpr const char* kPage = R"HTML(<!DOCTYPE html>
<html><head><style>
  body { margin: 0; font: 12px sans-serif; }
  #target { position: absolute; left: 100px; top: 100px; width: 320px; height: 160px; }
  .row { position: absolute; left: 0; top: 300px; }
</style></head><body>
<div id="target"></div>
<div class="row">
  <span class="css-1x2y3z header_a1b2c btn-primary col[2] other">classes</span>
  <div id="mui-42"><p id=":r1:">generated ids</p></div>
  <b id="t3_1y19b7e">kept id</b>
  <ul><li>one</li><li>two</li><li>three</li></ul>
</div>
<pre id="out"></pre>
<script>
var LOCATE = %LOCATOR%;
var MEASURE = %VIEWPORT%;
var answers = {};
var vw = innerWidth, vh = innerHeight;
answers.viewport = vw + "x" + vh;
var around = function (el) {
  var r = el.getBoundingClientRect();
  return [(r.left + r.width / 2) / vw, (r.top + r.height / 2) / vh, r.width / vw, r.height / vh];
};
answers.atThreshold = LOCATE((260 + 32) / vw, 180 / vh, 320 / vw, 160 / vh);
answers.pastThreshold = LOCATE((260 + 33) / vw, 180 / vh, 320 / vw, 160 / vh);
answers.fromCallText = %CALL%;
answers.classes = LOCATE.apply(null, around(document.querySelector("span")));
answers.generatedIDs = LOCATE.apply(null, around(document.querySelector("p")));
answers.keptID = LOCATE.apply(null, around(document.querySelector("b")));
answers.nthOfType = LOCATE.apply(null, around(document.querySelectorAll("li")[1]));
var here = location.origin + location.pathname + location.search;
answers.measured = MEASURE("#target", here);
answers.otherPath = MEASURE("#target", location.origin + location.pathname + "x" + location.search);
answers.otherQuery = MEASURE("#target", location.origin + location.pathname + "?q=2");
answers.missing = MEASURE("#nothing", here);
answers.here = here;
document.getElementById("out").textContent = encodeURIComponent(JSON.stringify(answers));
</script></body></html>
)HTML";

std::string replaced(std::string text, const std::string& placeholder, const std::string& value) {
  return text.replace(text.find(placeholder), placeholder.size(), value);
}

TEST_F(ChromiumPageTest, PageScriptsNameAndMeasureElements) {
  std::string page = replaced(kPage, "%LOCATOR%", std::string(browser_page_scripts::locator));
  page = replaced(page, "%VIEWPORT%", std::string(browser_page_scripts::viewportRect));
  // The call text exactly as it is sent: the target's centre and size, "%.5f" each (1024 × 512).
  page = replaced(page, "%CALL%", BrowserScripting::locatorCall(Rect(100.0 / 1024, 100.0 / 512, 320.0 / 1024, 160.0 / 512)));
  std::ofstream(folder / "page.html") << page;

  const auto dom = runChromium("file://" + (folder / "page.html").string() + "?q=1#frag");
  const auto start = dom.find("<pre id=\"out\">");
  ASSERT_NE(start, std::string::npos) << dom;
  const auto end = dom.find("</pre>", start);
  const auto answers = Json::parse(percentDecoded(dom.substr(start + 14, end - start - 14)));
  ASSERT_EQ(answers["viewport"], "1024x512") << "the cases assume this viewport";

  const auto selectorOf = [&](const char* name) {
    const auto result = Json::parse(answers[name].get<std::string>());
    return result.value("selector", std::string("<none>"));
  };
  const std::string here = answers["here"];
  EXPECT_EQ(here.find('#'), std::string::npos);
  EXPECT_EQ(Json::parse(answers["atThreshold"].get<std::string>()), (Json{{"selector", "#target"}, {"url", here}}));
  EXPECT_EQ(answers["pastThreshold"], "{}");
  EXPECT_EQ(selectorOf("fromCallText"), "#target");
  EXPECT_EQ(selectorOf("classes"), "span.btn-primary.col\\[2\\]");
  const auto generated = selectorOf("generatedIDs");
  EXPECT_EQ(generated.find("mui-42"), std::string::npos) << generated;
  EXPECT_EQ(generated.find(":r1:"), std::string::npos) << generated;
  EXPECT_TRUE(generated.ends_with("p")) << generated;
  EXPECT_EQ(selectorOf("keptID"), "#t3_1y19b7e");
  EXPECT_EQ(selectorOf("nthOfType"), "li:nth-of-type(2)");

  const auto measured = Json::parse(answers["measured"].get<std::string>());
  EXPECT_DOUBLE_EQ(measured["x"].get<double>(), 100.0 / 1024);
  EXPECT_DOUBLE_EQ(measured["y"].get<double>(), 100.0 / 512);
  EXPECT_DOUBLE_EQ(measured["w"].get<double>(), 320.0 / 1024);
  EXPECT_DOUBLE_EQ(measured["h"].get<double>(), 160.0 / 512);
  EXPECT_EQ(answers["otherPath"], "{}");
  EXPECT_EQ(answers["otherQuery"], "{}");
  EXPECT_EQ(answers["missing"], "{}");
}

TEST_F(ChromiumPageTest, ReadsTheProfilesAndExtensionsChromiumWrites) {
  const auto extension = folder / "extension";
  fs::create_directories(extension);
  std::ofstream(extension / "manifest.json") << R"({"manifest_version": 3, "name": "Probe", "version": "1.0"})";
  std::ofstream(folder / "blank.html") << "<html><body>blank</body></html>";
  const auto url = "file://" + (folder / "blank.html").string();
  runChromium(url, {"--profile-directory=Default", "--load-extension=" + extension.string()});
  runChromium(url, {"--profile-directory=Profile 1"});

  // The extension's id is Chromium's to choose: find it by its folder.
  const auto userData = folder / "profile";
  std::ifstream preferencesFile(userData / "Default" / "Preferences");
  const auto preferences = Json::parse(preferencesFile, nullptr, false);
  std::string extensionID;
  for (const auto& [id, entry] : preferences["extensions"]["settings"].items()) {
    if (entry.value("path", "") == extension.string()) extensionID = id;
  }
  ASSERT_FALSE(extensionID.empty());

  const auto profiles = ChromeEnvironment::readProfiles({extensionID}, userData.string());
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].directory, "Default");
  EXPECT_EQ(profiles[1].directory, "Profile 1");
  EXPECT_EQ(profiles[0].avatarColorARGB, 0xFF0952C8u);
  EXPECT_EQ(profiles[0].extensionState, ChromeProfileExtensionState::enabled(extensionID));
  EXPECT_EQ(profiles[1].extensionState, ChromeProfileExtensionState::notInstalled());
}

}  // namespace
}  // namespace zelvora
