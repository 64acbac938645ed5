#include "Zelvora/ManagerWindowParts.hpp"

#include "PinUI/SettingsPageViews.hpp"

namespace zelvora {

ManagerWindowParts::ManagerWindowParts(Borrowed b)
    : pins_(b.ui, b.model, b.l10n, b.icons, b.times),
      controller_(b.ui, b.model, b.l10n, b.defaults, withPinsPage(pins_, settingsPageViews(b.ui, b.model, b.l10n)),
                  [&context = b.ui](const ui::Window& window, const std::shared_ptr<ui::View>& view,
                               ui::DeclarativeHost& host) { context.backend().showDeclarativeBody(window, view, host); }) {}

ManagerWindowParts::~ManagerWindowParts() {
  // The window goes with the parts; its bodies must not outlive the pages they show.
  controller_.onVisibilityChange = nullptr;
  if (auto window = controller_.hostWindow()) window->close();
}

}  // namespace zelvora
