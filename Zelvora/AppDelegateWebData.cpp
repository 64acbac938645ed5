// The application delegate's part in clearing all web data: the stores are wiped by the pin
// windows' parts; the delegate reloads its windows afterwards, while it still exists.
#include "Zelvora/AppDelegate.hpp"

namespace zelvora {

void AppDelegate::clearWebData() {
  const std::weak_ptr<AppDelegate> weak = weak_from_this();
  pinWindowPorts().clearWebData([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Only web pins react; a window that closes while reloading leaves the others untouched.
    const auto windows = self->pinWindows_;
    for (const auto& [pin, window] : windows) window->reloadWeb();
  });
}

}  // namespace zelvora
