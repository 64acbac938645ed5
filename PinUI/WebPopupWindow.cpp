#include "PinUI/WebPopupWindow.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace zelvora {

using namespace ui;

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  return text.size() == lowerCase.size() &&
         std::equal(text.begin(), text.end(), lowerCase.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b; });
}

std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // As browsers read it: the number at the start, whatever follows ("400px" is 400).
  if (error != std::errc() || end == text.data() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

WebWindowFeatures WebWindowFeatures::parse(std::string_view text) {
  WebWindowFeatures features;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(entry.substr(0, equals));
    const auto value = number(trimmed(entry.substr(equals + 1)));
    if (equalsIgnoringCase(key, "width")) features.width = value;
    if (equalsIgnoringCase(key, "height")) features.height = value;
  }
  return features;
}

Rect WebPopupWindow::contentRect(const WebWindowFeatures& features, const std::optional<Rect>& area) {
  const Rect screen = area.value_or(fallbackArea);
  const double width =
      std::min(std::max(features.width.value_or(defaultSize.width), minimumSide), screen.width() - screenMargin);
  const double height =
      std::min(std::max(features.height.value_or(defaultSize.height), minimumSide), screen.height() - screenMargin);
  return {screen.midX() - width / 2, screen.midY() - height / 2, width, height};
}

std::optional<Rect> WebPopupWindow::screenArea(UiContext& ui, const std::shared_ptr<Window>& parent) {
  if (parent) {
    if (auto screen = parent->screen()) return screen->visibleFrame;
  }
  if (auto primary = ui.screens().primary()) return primary->visibleFrame;
  return std::nullopt;
}

WebPopupWindow::WebPopupWindow(Services services, MadeByMake) : services_(services) {}

WebPopupWindow::~WebPopupWindow() {
  if (window_) window_->setDelegate({});
}

std::shared_ptr<WebPopupWindow> WebPopupWindow::make(Services services, const WebPopupRequest& request) {
  const Rect content = contentRect(WebWindowFeatures::parse(request.features), screenArea(services.ui, request.parent.lock()));
  WebViewConfiguration configuration;
  configuration.dataStore = request.dataStore;
  auto webView = services.engine.makeWebView(configuration);
  if (!webView) return nullptr;

  auto popup = std::make_shared<WebPopupWindow>(services, MadeByMake{});
  popup->webView_ = webView;
  webView->setFrame({0, 0, content.width(), content.height()});
  std::weak_ptr<WebPopupWindow> weak = popup;
  webView->setEventHandler([weak](const WebViewEvent& event) {
    if (auto self = weak.lock()) self->handle(event);
  });

  auto window = services.ui.windows().makeWindow(content, WindowStyle{.titled = true, .closable = true, .resizable = true});
  // Kept after closing: it ends with the pop-up.
  window->setReleasedWhenClosed(false);
  window->setTitle(services.l10n.string("webPopup.title"));
  window->setLevel(WindowLevel::floating);
  window->setContentView(webView->view());
  window->setDelegate(std::static_pointer_cast<WindowDelegate>(popup));
  popup->window_ = window;

  WebURLRequest load;
  load.url = request.url;
  // A page that is no web address shows nothing; the window still opens, as the page asked.
  (void)webView->load(load);

  window->makeKeyAndOrderFront();
  services.ui.windows().setAppActive(true);
  return popup;
}

WebPopupFactory WebPopupWindow::factory(Services services) {
  return [services](const WebPopupRequest& request) -> std::shared_ptr<WebPopup> { return make(services, request); };
}

void WebPopupWindow::handle(const WebViewEvent& event) {
  // Only the page's own close request is answered: the pop-up opens no further windows.
  if (std::holds_alternative<web_event::WindowClose>(event)) pageDidClose();
}

void WebPopupWindow::keepUntilNextTurn() {
  // The owner lets go of the pop-up in onClose, maybe from inside its page's own event: pop-up
  // and page stay until the calls on the stack have returned.
  release_ = services_.ui.queue().after(runtime::Duration::zero(), [kept = shared_from_this()] {});
}

void WebPopupWindow::pageDidClose() {
  if (isClosed_) return;
  isClosed_ = true;
  keepUntilNextTurn();
  webView_->stopLoading();
  window_->setDelegate({});
  window_->close();
  if (onClose) onClose();
}

void WebPopupWindow::windowWillClose(Window&) {
  if (isClosed_) return;
  isClosed_ = true;
  keepUntilNextTurn();
  // The window is closing already.
  webView_->stopLoading();
  if (onClose) onClose();
}

}  // namespace zelvora
