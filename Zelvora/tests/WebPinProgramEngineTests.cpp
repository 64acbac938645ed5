// The program's web pins on the real engine, offscreen: the shell over the demo desktop with the
// engine source the program uses. A saved web pin comes back showing its page, its store in the
// data folder; a program without web pins never starts the engine, yet still deletes the stores no
// pin keeps.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PinEngine/PinStore.hpp"
#include "PinUI/WebPinContentView.hpp"
#include "PinUI/PinWindowController.hpp"
#include "PinUI/tests/PinSpecFixtures.hpp"
#include "Platform/UI/Qt/QtSetCookieParser.hpp"
#include "Platform/UI/Qt/testing/QtWebTestHarness.hpp"
#include "Zelvora/AppDelegate.hpp"
#include "Zelvora/AppShellParts.hpp"
#include "Zelvora/WebEngineSource.hpp"
#include "Zelvora/tests/ShellTestWorld.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::qt::testing::QtWebHarness;

// A page on a lime background with a 120 x 40 red element at (200, 300).
constexpr const char* kPage =
    "<!DOCTYPE html><style>html,body{margin:0;background:#00ff00;width:1280px;height:800px;overflow:hidden}"
    "#price{position:absolute;left:200px;top:300px;width:120px;height:40px;background:#c81e28}</style>"
    "<div id=\"price\"></div>";

// How many processes of the web engine this process started.
int engineProcesses() {
  int found = 0;
  const std::string parent = std::to_string(::getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line)) continue;
    // "pid (comm) state ppid ...": the name may hold spaces, so read after its closing bracket.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, ppid;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1).starts_with("QtWebEngine")) ++found;
  }
  return found;
}

class WebPinProgramEngineTest : public ::testing::Test {
 protected:
  WebPinProgramEngineTest() {
    harness.server.serve("/page", {200, kPage});
    std::filesystem::create_directories(data);
  }
  ~WebPinProgramEngineTest() override {
    delegate.reset();
    parts.reset();
    harness.settle();
    harness.ui.env.advance(WebLoadQueue::defaultTimeout + 1s);
    world.desktop.release();
  }

  void save(const std::vector<PinSpec>& pins) {
    PinStore store(data / PinStore::kFileName, [] { return runtime::WallTime{}; });
    ASSERT_TRUE(store.save(pins));
  }
  void launch() {
    parts = std::make_shared<AppShellParts>(world.borrowed(*harness.ui.context));
    parts->setDisplayRegistryScan([] { return DisplayRegistryHealth(std::nullopt, {}); });
    parts->setWebEngines(&engines);
    delegate = AppDelegate::make(harness.ui.env, parts, {"1.2 (34)", [] {}});
    delegate->applicationDidFinishLaunching();
    harness.ui.env.runUntilIdle();
    harness.ui.env.advance(3s);
  }
  std::shared_ptr<WebPinContentView> webContent() const {
    if (delegate->pinWindows().size() != 1) return nullptr;
    auto controller = std::dynamic_pointer_cast<PinWindowController>(delegate->pinWindows().begin()->second->deckWindow());
    if (!controller) return nullptr;
    return std::dynamic_pointer_cast<WebPinContentView>(controller->panel()->contentView());
  }

  QtWebHarness harness;
  testing::ShellTestWorld world{harness.ui.env};
  const std::filesystem::path data = world.folder.path() / "data";
  WebEngineSource engines{[this](const std::filesystem::path& folder) {
    return WebEngineKit{std::make_unique<ui::qt::QtWebEngine>(harness.ui.context->queue(), folder, &harness.ui.backend),
                        std::make_unique<ui::qt::QtSetCookieParser>()};
  }};
  std::shared_ptr<AppShellParts> parts;
  std::shared_ptr<AppDelegate> delegate;
};

TEST_F(WebPinProgramEngineTest, ARestoredWebPinShowsItsPageOnItsStoreInTheDataFolder) {
  PinSpec pin = testing::webPin(harness.server.url("/page"));
  WebPinSpec& web = *pin.content.web();
  web.profileID = "Default";
  web.target.selector = "#price";
  web.target.viewportSize = {1280, 800};
  web.target.initialRectInViewport = {200, 300, 120, 40};
  save({pin});

  launch();
  const auto view = webContent();
  ASSERT_NE(view, nullptr) << "the pin's window shows a web pin view";
  ASSERT_TRUE(harness.runUntil([&] { return view->state() == PinState::live; }));
  EXPECT_EQ(view->activeTargetRect(), (Rect{200, 300, 120, 40}));
  EXPECT_EQ(view->webView()->url(), harness.server.url("/page"));
  EXPECT_TRUE(std::filesystem::is_directory(data / "WebStores" / web.dataStoreIdentifier(pin.id).text()));
  EXPECT_GT(engineProcesses(), 0);
}

TEST_F(WebPinProgramEngineTest, WithoutWebPinsTheEngineNeverStartsAndUnusedStoresStillGo) {
  const std::filesystem::path stale = data / "WebStores" / Uuid::random().text();
  std::filesystem::create_directories(stale / "Cache");
  save({testing::capturePin()});

  launch();
  EXPECT_TRUE(harness.runUntil([&] { return !std::filesystem::exists(stale); })) << "the unused store is deleted";
  harness.settle();
  EXPECT_EQ(engineProcesses(), 0);
  EXPECT_EQ(delegate->pinWindows().size(), 1u);
}

}  // namespace
}  // namespace zelvora
