// A web pin's pop-up window on the real engine, offscreen: the size the page's window.open named,
// the requested page on the pin's store, and the page's own window.close() ending it once; then
// the same through an expanded pin's view, which keeps the pop-up until it closes.
#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/L10n.hpp"
#include "PinUI/WebPinContentView.hpp"
#include "PinUI/WebPopupWindow.hpp"
#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/UI/Qt/QtSetCookieParser.hpp"
#include "Platform/UI/Qt/testing/QtWebTestHarness.hpp"

namespace zelvora {
namespace {

using namespace std::chrono_literals;
using ui::qt::testing::QtWebHarness;

class WebPopupEngineTest : public ::testing::Test {
 protected:
  WebPopupEngineTest() {
    harness.server.serve("/popup.html", {200, "<!DOCTYPE html><title>pop-up</title><p>pop-up</p>"});
  }

  QtWebHarness harness;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
};

TEST_F(WebPopupEngineTest, APopUpOpensAtTheNamedSizeOnThePinsStoreAndEndsOnceWhenItsPageClosesIt) {
  const Uuid store = Uuid::random();

  // What the pin's page asked for, as the engine reports it.
  ui::contract::RecordedEvents pinEvents;
  auto pinPage = harness.webEngine.makeWebView(ui::contract::contractConfiguration(store));
  pinPage->setEventHandler(pinEvents.sink());
  harness.loadPlainPage(*pinPage);
  pinPage->evaluate(R"(window.open("/popup.html", "", "width=400,height=500"); true;)", ui::WebContentWorld::page(),
                    nullptr);
  ASSERT_TRUE(harness.runUntil([&] { return !pinEvents.all<ui::web_event::CreateWindow>().empty(); }));
  const auto asked = pinEvents.all<ui::web_event::CreateWindow>().front();

  auto popup = WebPopupWindow::make({*harness.ui.context, harness.webEngine, l10n}, {asked.url, asked.features, store, {}});
  ASSERT_NE(popup, nullptr);
  int closes = 0;
  popup->onClose = [&closes] { ++closes; };
  const ui::Window& window = *popup->window();
  EXPECT_EQ(window.contentRect(window.frame()).size, (Size{400, 500}));
  ASSERT_TRUE(harness.runUntil([&] { return !popup->webView()->isLoading() && popup->webView()->url() == asked.url; }));
  EXPECT_EQ(dynamic_cast<ui::qt::QtWebView&>(*popup->webView()).dataStore(), store.text());

  popup->webView()->evaluate("window.close(); true;", ui::WebContentWorld::page(), nullptr);
  ASSERT_TRUE(harness.runUntil([&] { return closes > 0; }));
  harness.settle();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(popup->isClosed());
  EXPECT_FALSE(window.isVisible());
  popup.reset();
  pinPage.reset();
  harness.settle();
}

// A pin on the real engine whose pop-ups open through the application's factory, counted.
class WebPopupThroughPinTest : public WebPopupEngineTest {
 protected:
  WebPopupThroughPinTest() {
    harness.server.serve("/pin", {200, "<!DOCTYPE html><style>body{margin:0}"
                                       "#price{width:120px;height:40px;background:#c81e28}</style><div id=\"price\"></div>"});
  }

  ~WebPopupThroughPinTest() override {
    if (pin) pin->teardown();
    harness.settle();
    // The queue's time-outs of the started tickets end.
    harness.ui.env.advance(WebLoadQueue::defaultTimeout + 1s);
  }

  // An expanded pin of the "/pin" page, live in a window of its own.
  void showExpandedPin() {
    const WebPopupFactory popups = WebPopupWindow::factory({*harness.ui.context, harness.webEngine, l10n});
    WebPinViewServices services{*harness.ui.context, l10n, harness.webEngine, scripts, cookieParser, true,
                                [this, popups](const WebPopupRequest& request) {
                                  ++popupsMade;
                                  return popups(request);
                                }};
    WebPinSpec spec;
    spec.url = harness.server.url("/pin");
    spec.profileID = "Default";
    spec.target.selector = "#price";
    spec.target.viewportSize = {1280, 800};
    spec.target.initialRectInViewport = {0, 0, 120, 40};
    auto content = std::make_shared<ui::View>();
    window = harness.ui.show(Rect{100, 100, 320, 200}, ui::WindowStyle{}, 0, content);
    pin = WebPinContentView::make(services, {0, 0, 320, 200}, PinID(Uuid::random()), spec, 1, std::nullopt, runtime);
    content->addSubview(pin);
    ASSERT_TRUE(harness.runUntil([&] { return pin->state() == PinState::live; }));
    pin->setExpanded(true);
    harness.settle();
  }

  desktop::testing::FakeNetworkPath networkPath;
  desktop::testing::FakePowerEvents power;
  PinUIRuntime runtime{*harness.ui.context, networkPath, power};
  WebScripts scripts{ZELVORA_SOURCE_BUNDLE_DIR};
  ui::qt::QtSetCookieParser cookieParser;
  int popupsMade = 0;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<WebPinContentView> pin;
};

TEST_F(WebPopupThroughPinTest, AnExpandedPinsPageOpensOnePopUpWhichItsOwnCloseTakesOffThePin) {
  showExpandedPin();
  ASSERT_TRUE(pin && pin->isExpanded());

  pin->webView()->evaluate(R"(window.open("/popup.html", "", "width=400,height=500"); true;)",
                           ui::WebContentWorld::page(), nullptr);
  ASSERT_TRUE(harness.runUntil([&] { return !pin->popups().empty(); }));
  harness.settle();
  EXPECT_EQ(popupsMade, 1);
  ASSERT_EQ(pin->popups().size(), 1u);
  auto popup = std::dynamic_pointer_cast<WebPopupWindow>(pin->popups().front());
  ASSERT_NE(popup, nullptr);
  const ui::Window& shown = *popup->window();
  EXPECT_TRUE(shown.isVisible());
  EXPECT_EQ(shown.contentRect(shown.frame()).size, (Size{400, 500}));
  const std::string url = harness.server.url("/popup.html");
  ASSERT_TRUE(harness.runUntil([&] { return !popup->webView()->isLoading() && popup->webView()->url() == url; }));
  EXPECT_EQ(harness.evaluateAndWait(*popup->webView(), "document.title", ui::WebContentWorld::page()), "\"pop-up\"");
  EXPECT_EQ(dynamic_cast<ui::qt::QtWebView&>(*popup->webView()).dataStore(),
            pin->spec().dataStoreIdentifier(pin->pinID()).text());

  // The pin's own onClose, counted on its way.
  int closes = 0;
  popup->onClose = [&closes, pinsOwn = popup->onClose] {
    ++closes;
    if (pinsOwn) pinsOwn();
  };
  popup->webView()->evaluate("window.close(); true;", ui::WebContentWorld::page(), nullptr);
  ASSERT_TRUE(harness.runUntil([&] { return closes > 0; }));
  harness.settle();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(pin->popups().empty());
  EXPECT_TRUE(popup->isClosed());
  EXPECT_FALSE(shown.isVisible());
  EXPECT_EQ(popupsMade, 1);
  popup.reset();
  harness.settle();
}

}  // namespace
}  // namespace zelvora
