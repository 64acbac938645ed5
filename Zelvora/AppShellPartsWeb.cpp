// The shell's web pins: their parts over the pin windows' runtime, the data folder and the resource
// bundle, with the housekeeping of their stores handed to the pin windows' parts.
#include "PinUI/ResourceBundle.hpp"
#include "PinUI/WebPinContentView.hpp"
#include "Zelvora/AppShellParts.hpp"

namespace zelvora {

void AppShellParts::makeWebPins() {
  const auto mirror = b_.environment("PIN_MIRROR");
  webPins_ = std::make_unique<WebPinParts>(WebPinParts::Borrowed{
      b_.ui, b_.l10n, pinWindowParts_->uiRuntime(), dataFolder_.path, locateResourceBundle().value_or(std::filesystem::path{}),
      WebPinViewServices::mirrorEnabledBy(mirror ? mirror->c_str() : nullptr),
      [this](const std::string& line) { appendToLogFile(line); }});
  pinWindowParts_->webData = &webPins_->housekeeping();
}

}  // namespace zelvora
