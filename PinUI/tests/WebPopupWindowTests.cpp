// The pop-up window of an expanded web pin over the fake web engine: its size and place for the
// features a page asked for on the screen it opens on, the window it is, and its one close.
#include <gtest/gtest.h>

#include <algorithm>

#include "PinUI/WebPopupWindow.hpp"
#include "PinUI/tests/WebPinViewFixture.hpp"

namespace zelvora {
namespace {

using ui::testing::UiTestEnvironment;

TEST(WebWindowFeatures, ReadsTheSizeEntriesOfTheFeatureText) {
  struct Case {
    const char* text;
    WebWindowFeatures features;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"popup", {}},
      {"width=400,height=500", {400, 500}},
      {" popup , WIDTH = 400 ,Height=500.5", {400, 500.5}},
      {"width=400px", {400, std::nullopt}},
      {"width=wide,height=", {}},
      {"height=300,left=10,top=20", {std::nullopt, 300}},
  };
  for (const auto& each : cases) EXPECT_EQ(WebWindowFeatures::parse(each.text), each.features) << each.text;
}

TEST(WebPopupWindowFrame, FollowsTheRequestWithinTheScreensVisibleArea) {
  struct Case {
    const char* name;
    WebWindowFeatures features;
    std::optional<Rect> area;
    Rect frame;
  };
  const std::vector<Case> cases = {
      {"no features", {}, Rect{0, 0, 1920, 1080}, {700, 220, 520, 640}},
      {"smaller than the least", {200, 300}, Rect{0, 0, 1920, 1080}, {780, 360, 360, 360}},
      {"wider than the screen", {5000, std::nullopt}, Rect{0, 0, 1920, 1080}, {20, 220, 1880, 640}},
      {"larger than a small area", {1000, 1000}, Rect{100, 50, 800, 600}, {120, 70, 760, 560}},
      {"no screen", {}, std::nullopt, {460, 130, 520, 640}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(WebPopupWindow::contentRect(each.features, each.area), each.frame) << each.name;
  }
}

TEST(WebPopupWindowFrame, TheAreaIsTheParentsScreenThenTheMainScreen) {
  UiTestEnvironment test(ui::testing::twoScreens());
  auto parent = test.showWindow({2000, 300, 320, 200});
  EXPECT_EQ(WebPopupWindow::screenArea(test.ui(), parent), ui::testing::secondScreen().visibleFrame);
  EXPECT_EQ(WebPopupWindow::screenArea(test.ui(), nullptr), ui::testing::standardScreen().visibleFrame);
  UiTestEnvironment screenless(std::vector<ui::Screen>{});
  EXPECT_EQ(WebPopupWindow::screenArea(screenless.ui(), nullptr), std::nullopt);
}

class WebPopupWindowTest : public ::testing::Test, protected testing::WebPinViewFixture {
 protected:
  std::shared_ptr<WebPopupWindow> open(const std::string& features = "width=400,height=500") {
    auto popup = WebPopupWindow::make({test.ui(), engine, l10n},
                                      {"https://example.com/popup.html", features, store, windows.empty() ? std::weak_ptr<ui::Window>() : windows.front()});
    test.runUntilIdle();
    return popup;
  }

  Uuid store = Uuid::random();
};

TEST_F(WebPopupWindowTest, OpensInFrontOnThePinsStoreWithTheRequestedPage) {
  auto popup = open();
  ASSERT_NE(popup, nullptr);
  const ui::Window& window = *popup->window();
  EXPECT_EQ(window.style(), (ui::WindowStyle{.titled = true, .closable = true, .resizable = true}));
  EXPECT_EQ(window.level(), ui::WindowLevel::floating);
  EXPECT_EQ(window.title(), "Pop-up");
  EXPECT_FALSE(window.isReleasedWhenClosed());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isKeyWindow());
  EXPECT_EQ(window.contentRect(window.frame()).size, (Size{400, 500}));
  auto webView = engine.lastView();
  EXPECT_EQ(webView->configuration().dataStore, store);
  EXPECT_EQ(webView->calls().front(), "load https://example.com/popup.html");
  EXPECT_EQ(window.contentView(), webView->view());
}

TEST_F(WebPopupWindowTest, ClosesOnceWhicheverWayComesFirst) {
  enum class Way { page, user, owner };
  const std::vector<std::vector<Way>> orders = {
      {Way::page, Way::user, Way::owner}, {Way::user, Way::page, Way::owner}, {Way::owner, Way::owner, Way::page}};
  for (const auto& order : orders) {
    auto popup = open();
    auto webView = engine.lastView();
    int closes = 0;
    popup->onClose = [&closes] { ++closes; };
    for (const Way way : order) {
      switch (way) {
        case Way::page: webView->emit(ui::web_event::WindowClose{}); break;
        case Way::user: popup->window()->close(); break;
        case Way::owner: popup->close(); break;
      }
      test.runUntilIdle();
      EXPECT_EQ(closes, 1) << "first way " << static_cast<int>(order.front());
      EXPECT_TRUE(popup->isClosed());
      EXPECT_FALSE(popup->window()->isVisible());
    }
    EXPECT_EQ(std::count(webView->calls().begin(), webView->calls().end(), "stopLoading"), 1);
  }
}

TEST_F(WebPopupWindowTest, AnExpandedPinKeepsItsPopupUntilThePageClosesIt) {
  windows.push_back(test.showWindow({100, 100, 320, 200}));
  WebPinViewServices services = this->services();
  services.makePopup = WebPopupWindow::factory({test.ui(), engine, l10n});
  auto pin = WebPinContentView::make(services, {0, 0, 320, 200}, PinID(Uuid::random()), testing::pickedElement(), 1,
                                     std::nullopt, runtime);
  windows.front()->setContentView(pin);
  views.push_back(pin);
  pin->setExpanded(true);
  test.runUntilIdle();
  auto pinPage = page(*pin);
  pinPage->emit(ui::web_event::CreateWindow{0, "https://example.com/popup.html", "popup,width=400,height=500", false});
  test.runUntilIdle();
  ASSERT_EQ(pin->popups().size(), 1u);
  auto popupPage = engine.lastView();
  EXPECT_EQ(popupPage->configuration().dataStore, pin->spec().dataStoreIdentifier(pin->pinID()));

  // The pop-up's own page asks for a window: nothing opens.
  popupPage->emit(ui::web_event::CreateWindow{0, "https://example.com/more.html", "popup", false});
  test.runUntilIdle();
  EXPECT_EQ(engine.lastView(), popupPage);

  popupPage->emit(ui::web_event::WindowClose{});
  test.runUntilIdle();
  EXPECT_TRUE(pin->popups().empty());
}

}  // namespace
}  // namespace zelvora
