// A web pin's pop-up window on the real engine, offscreen: the size the page's window.open named,
// the requested page on the pin's store, and the page's own window.close() ending it once.
#include <gtest/gtest.h>

#include <filesystem>

#include "PinUI/L10n.hpp"
#include "PinUI/WebPopupWindow.hpp"
#include "Platform/UI/Qt/testing/QtWebTestHarness.hpp"

namespace zelvora {
namespace {

using ui::qt::testing::QtWebHarness;

TEST(WebPopupEngineTest, APopUpOpensAtTheNamedSizeOnThePinsStoreAndEndsOnceWhenItsPageClosesIt) {
  QtWebHarness harness;
  harness.server.serve("/popup.html", {200, "<!DOCTYPE html><title>pop-up</title><p>pop-up</p>"});
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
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

}  // namespace
}  // namespace zelvora
