#include "Zelvora/WebPinParts.hpp"

#include <utility>

#include "PinUI/MenuBarController.hpp"
#include "PinUI/WebPopupWindow.hpp"

namespace zelvora {

namespace {

std::optional<std::set<Uuid>> ordered(const std::optional<std::unordered_set<Uuid>>& stores) {
  if (!stores) return std::nullopt;
  return std::set<Uuid>(stores->begin(), stores->end());
}

}  // namespace

WebPinParts::WebPinParts(Borrowed borrowed)
    : b_(std::move(borrowed)),
      stores_(*this),
      janitor_(stores_, b_.ui.queue()),
      housekeeping_(WebDataHousekeeping::Services{
          janitor_,
          {
              [this] { return coordinator_ ? ordered(coordinator_->webDataStoresToKeep()) : std::nullopt; },
              [this] { return coordinator_ && coordinator_->mayHaveLostWebData(); },
              [this] { return coordinator_ && coordinator_->knowsAllPins(); },
              [this] {
                if (coordinator_) coordinator_->markLostWebDataAccountedFor();
              },
          },
          [this](const std::string& line) {
            if (b_.log) b_.log(line);
          },
          [this] { return MenuBarController::confirmClearWebData(b_.ui, b_.l10n); },
      }) {}

void WebPinParts::setEngines(WebEngineSource* engines) {
  engines_ = engines;
  if (!engines_ || !engines_->canMake()) {
    b_.runtime.makeWebContent = nullptr;
    return;
  }
  b_.runtime.makeWebContent = [this](const Rect& frame, const PinID& pin, const WebPinSpec& spec, double zoom,
                                     const std::optional<WebSessionSnapshot>& initialSession,
                                     PinUIRuntime& runtime) -> std::shared_ptr<WebPinContent> {
    const WebPinViewServices* services = viewServices();
    if (!services) return nullptr;
    return WebPinContentView::make(*services, frame, pin, spec, zoom, initialSession, runtime);
  };
}

WebPinParts::~WebPinParts() { b_.runtime.makeWebContent = nullptr; }

WebEngineKit* WebPinParts::engine() {
  if (kit_ || !engines_) return kit_;
  WebEngineKit* kit = engines_->kit(b_.dataFolder);
  if (kit && kit->engine && kit->cookieParser) kit_ = kit;
  return kit_;
}

const WebPinViewServices* WebPinParts::viewServices() {
  if (services_) return &*services_;
  WebEngineKit* kit = engine();
  if (!kit) return nullptr;
  scripts_.emplace(b_.bundle);
  services_.emplace(WebPinViewServices{b_.ui, b_.l10n, *kit->engine, *scripts_, *kit->cookieParser, b_.mirrorEnabled,
                                       WebPopupWindow::factory({b_.ui, *kit->engine, b_.l10n})});
  return &*services_;
}

// --- The janitor's stores ---

WebKitDataStores* WebPinParts::Stores::engineStores() {
  if (engineStores_) return &*engineStores_;
  WebEngineKit* kit = parts_.engine();
  if (!kit) return nullptr;
  engineStores_.emplace(kit->engine->dataStores());
  return &*engineStores_;
}

void WebPinParts::Stores::fetchAllIdentifiers(std::function<void(std::optional<std::vector<Uuid>>)> completion) {
  if (auto* stores = engineStores()) return stores->fetchAllIdentifiers(std::move(completion));
  parts_.b_.ui.queue().post([completion = std::move(completion)] { completion(std::nullopt); });
}

void WebPinParts::Stores::remove(const Uuid& store, std::function<void(bool)> completion) {
  if (auto* stores = engineStores()) return stores->remove(store, std::move(completion));
  parts_.b_.ui.queue().post([completion = std::move(completion)] { completion(false); });
}

void WebPinParts::Stores::clearAllData(const Uuid& store, std::function<void()> completion) {
  if (auto* stores = engineStores()) return stores->clearAllData(store, std::move(completion));
  parts_.b_.ui.queue().post([completion = std::move(completion)] { completion(); });
}

}  // namespace zelvora
