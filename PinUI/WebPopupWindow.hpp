// WebPopupWindow: the ordinary window in which an expanded web pin shows a page its own page opened
// as a new window (window.open, or a link aimed at a new window). The pop-up's page runs on the
// pin's data store, so it shares the pin's session; it opens no windows of its own, and its
// navigation is not restricted further. It closes once, by the page, the user or its owner, and
// then runs onClose. Main actor only.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "PinUI/L10n.hpp"
#include "PinUI/WebPopup.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Platform/UI/Model/WindowDelegate.hpp"
#include "Platform/UI/Web/WebStores.hpp"
#include "Platform/UI/Web/WebView.hpp"

namespace zelvora {

// The size a page asked for in window.open's feature text ("width=400,height=500").
struct WebWindowFeatures {
  std::optional<double> width;
  std::optional<double> height;

  // Reads the width and height entries; anything else in the text, and a value that is not a
  // plain number, is left out.
  static WebWindowFeatures parse(std::string_view text);
  friend bool operator==(const WebWindowFeatures&, const WebWindowFeatures&) = default;
};

class WebPopupWindow final : public WebPopup,
                             public ui::WindowDelegate,
                             public std::enable_shared_from_this<WebPopupWindow> {
  struct MadeByMake {};

 public:
  static constexpr Size defaultSize{520, 640};
  static constexpr double minimumSide = 360;
  // What the window keeps free of its screen's visible area.
  static constexpr double screenMargin = 40;
  static constexpr Rect fallbackArea{0, 0, 1440, 900};

  struct Services {
    ui::UiContext& ui;
    ui::WebEngine& engine;
    const L10n& l10n;
  };

  // Opens the pop-up's window in front, made key, with the requested page loading in it; none when
  // the pin's data store cannot be opened.
  static std::shared_ptr<WebPopupWindow> make(Services services, const WebPopupRequest& request);
  // The factory a web pin's view opens its pop-ups with.
  static WebPopupFactory factory(Services services);

  // Where the content goes: the requested size (520 x 640 when not given), at least 360 a side and
  // at most the area less 40, centred on `area` (the visible area of the screen; without one, the
  // 1440 x 900 rectangle at the origin).
  static Rect contentRect(const WebWindowFeatures& features, const std::optional<Rect>& area);
  // The visible area of the parent's screen, else of the main screen; none without any screen.
  static std::optional<Rect> screenArea(ui::UiContext& ui, const std::shared_ptr<ui::Window>& parent);

  WebPopupWindow(Services services, MadeByMake);
  ~WebPopupWindow() override;

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::Window>& window() const { return window_; }

  // --- WebPopup ---
  bool isClosed() const override { return isClosed_; }
  // The owner closes the pop-up: as when its page closes itself.
  void close() override { pageDidClose(); }

  // --- The window's delegate: the user closes it ---
  void windowWillClose(ui::Window& window) override;

 private:
  void handle(const ui::WebViewEvent& event);
  void pageDidClose();
  void keepUntilNextTurn();

  Services services_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::Window> window_;
  bool isClosed_ = false;
  // Holds the pop-up until the turn after it closed.
  ui::ScheduledWork release_;
};

}  // namespace zelvora
