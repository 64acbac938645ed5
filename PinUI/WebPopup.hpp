// WebPopup: a window a page opened from an expanded web pin (window.open or a link with a
// target), as the pin's view keeps it; the pop-up window itself is made through a factory the
// application provides. Main actor only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Base/Uuid.hpp"
#include "Platform/UI/Model/Window.hpp"

namespace zelvora {

class WebPopup {
 public:
  virtual ~WebPopup() = default;
  virtual bool isClosed() const = 0;
  // Stops its page, closes its window and runs onClose; nothing once closed.
  virtual void close() = 0;
  // Set by the pin's view: the pop-up closed (by the page, the user or close()).
  std::function<void()> onClose;
};

// What the page asked for: the address, the window features text and the data store of the pin,
// so the pop-up shares the pin's session; `parent` is the pin's window.
struct WebPopupRequest {
  std::string url;
  std::string features;
  Uuid dataStore;
  std::weak_ptr<ui::Window> parent;
};

using WebPopupFactory = std::function<std::shared_ptr<WebPopup>(const WebPopupRequest&)>;

}  // namespace zelvora
