// A web pin's view over the fake web engine on the test interface's clock: the shared runtime with
// its load queue and network watcher, the English texts, the bundle's scripts, a page opener whose
// program runs are recorded, and a recording pop-up factory. Test thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "PinUI/L10n.hpp"
#include "PinUI/WebPageOpener.hpp"
#include "PinUI/WebPinContentView.hpp"
#include "PinUI/tests/RecordingProcessRunner.hpp"
#include "Platform/Desktop/testing/FakeNetworkPath.hpp"
#include "Platform/Desktop/testing/FakePowerEvents.hpp"
#include "Platform/UI/testing/FakeSetCookieParser.hpp"
#include "Platform/UI/testing/FakeWebEngine.hpp"
#include "Platform/UI/testing/UiTestEnvironment.hpp"

namespace zelvora::testing {

using namespace std::chrono_literals;

class NoApplications final : public desktop::Applications {
 public:
  std::vector<desktop::RunningApplication> runningApplications() override { return {}; }
  std::optional<std::string> applicationURL(const std::string&) override { return std::nullopt; }
};

class RecordingPopup final : public WebPopup {
 public:
  explicit RecordingPopup(WebPopupRequest made) : request(std::move(made)) {}
  bool isClosed() const override { return closed; }
  void close() override {
    if (closed) return;
    closed = true;
    if (onClose) onClose();
  }
  WebPopupRequest request;
  bool closed = false;
};

// A page element picked at (200, 300), 120 x 40, in a 1280 x 800 viewport.
inline WebPinSpec pickedElement(std::optional<std::string> selector = std::string("#price")) {
  WebPinSpec spec;
  spec.url = "https://example.com/page";
  spec.profileID = "Default";
  spec.target.selector = std::move(selector);
  spec.target.viewportSize = {1280, 800};
  spec.target.initialRectInViewport = {200, 300, 120, 40};
  return spec;
}

inline WebSessionSnapshot sessionWithCookie() {
  WebSessionSnapshot session;
  session.cookies.push_back(WebCookie{"sid", "abc", "example.com", "/", std::nullopt, true, true, std::nullopt});
  session.localStorage["theme"] = "dark";
  return session;
}

inline std::string okReport(double x, double y, double width, double height) {
  return nlohmann::json{{"status", "ok"}, {"x", x}, {"y", y}, {"width", width}, {"height", height}}.dump();
}

struct WebPinViewFixture {
  ui::testing::UiTestEnvironment test;
  L10n l10n{std::filesystem::path(ZELVORA_SOURCE_BUNDLE_DIR),
            [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, [](std::string_view) {}};
  desktop::testing::FakeNetworkPath networkPath;
  desktop::testing::FakePowerEvents power;
  PinUIRuntime runtime{test.ui(), networkPath, power};
  ui::testing::FakeWebEngine engine{test.ui().queue()};
  ui::testing::FakeSetCookieParser cookieParser;
  WebScripts scripts{ZELVORA_SOURCE_BUNDLE_DIR};
  NoApplications applications;
  RecordingProcessRunner runner;
  std::vector<std::shared_ptr<RecordingPopup>> popups;
  std::vector<std::shared_ptr<WebPinContentView>> views;
  std::vector<PinState> states;

  WebPinViewFixture() {
    runtime.pageOpener = std::make_shared<WebPageOpener>(test.env(), applications, runner, nullptr,
                                                         [](std::string_view) {});
  }

  ~WebPinViewFixture() {
    for (const auto& view : views) {
      if (!view->isTornDown()) view->teardown();
    }
    // Every started ticket's time-out ends.
    test.advance(WebLoadQueue::defaultTimeout + 1s);
  }

  WebPinViewServices services() {
    WebPinViewServices made{test.ui(), l10n, engine, scripts, cookieParser, true, nullptr};
    made.makePopup = [this](const WebPopupRequest& request) {
      auto popup = std::make_shared<RecordingPopup>(request);
      popups.push_back(popup);
      return popup;
    };
    return made;
  }

  // A view in a shown 320 x 200 window, its state changes recorded from the start.
  std::shared_ptr<WebPinContentView> make(const WebPinSpec& spec, std::optional<WebSessionSnapshot> session = std::nullopt,
                                          double zoom = 1) {
    auto view = WebPinContentView::make(services(), {0, 0, 320, 200}, PinID(Uuid::random()), spec, zoom, session,
                                        runtime);
    view->onStateChange = [this](PinState state) { states.push_back(state); };
    auto window = test.showWindow({100, 100, 320, 200});
    window->setContentView(view);
    windows.push_back(window);
    views.push_back(view);
    test.runUntilIdle();
    return view;
  }

  std::shared_ptr<ui::testing::FakeWebView> page(const WebPinContentView& view) {
    return std::dynamic_pointer_cast<ui::testing::FakeWebView>(view.webView());
  }

  // The page of `webView` sends `body` to the main frame's "pinLayout" handler in the pin's world.
  static void pageSends(ui::testing::FakeWebView& webView, const std::string& body) {
    webView.post("pinLayout", WebScripts::world(), true, body);  // layering: allowed (a page's message, not work)
  }

  // The page's tracker reports `body`.
  void report(const WebPinContentView& view, const std::string& body) {
    pageSends(*page(view), body);
    test.runUntilIdle();
  }

  void emit(const WebPinContentView& view, ui::WebViewEvent event) {
    page(view)->emit(std::move(event));
    test.runUntilIdle();
  }

  std::vector<std::string> loads(const ui::testing::FakeWebView& webView) const {
    std::vector<std::string> found;
    for (const auto& call : webView.calls()) {
      if (call.rfind("load ", 0) == 0) found.push_back(call);
    }
    return found;
  }

  std::vector<std::string> opened() {
    test.runUntilIdle();
    std::vector<std::string> urls;
    for (const auto& request : runner.requests) {
      urls.push_back(request.executable);
      urls.insert(urls.end(), request.arguments.begin(), request.arguments.end());
    }
    return urls;
  }

  std::vector<std::shared_ptr<ui::Window>> windows;
};

}  // namespace zelvora::testing
