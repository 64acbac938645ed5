// The coordinator's web pins: a browser pick becomes a stored web pin (no runtime), its browser
// session waits for the pin's window, and the web options and click-through switch are stored.
#include "PinEngine/PinCoordinator.hpp"

namespace zelvora {

PinSpec PinCoordinator::pinWeb(WebPickPayload payload, std::optional<std::string> browserBundleID,
                               std::optional<std::string> browserName, Point origin) {
  WebPinSpec web;
  web.url = payload.url;
  web.profileID = payload.profileID;
  web.target = payload.target;
  web.isolateSession = false;
  web.sourceTabID = payload.sourceTabID;
  web.browserBundleID = std::move(browserBundleID);
  web.browserName = std::move(browserName);
  web.mirrorID = payload.mirrorID;
  web.sourceDocumentID = payload.sourceDocumentID;
  web.sourcePageURL = payload.sourcePageURL;
  web.preferDirectLoad = payload.target.isLargeContent();
  web.useDesktopScaledLayout = false;

  // clampZoom gives 1.0 for a zoom that is not finite.
  const double zoom = DisplaySpec::clampZoom(payload.initialZoom.value_or(1.0));
  DisplaySpec display(origin, zoom, newPinDefaults_.opacity, newPinDefaults_.keepOnTop, false);
  std::string title = payload.title.empty() ? payload.url : payload.title;
  PinSpec spec(PinID(Uuid::random()), now(), std::move(title), display, PinContent(std::move(web)));

  registerSpec(spec);
  if (payload.session) session(spec.id)->pendingWebSession = std::move(payload.session);
  saveStep();
  return spec;
}

std::optional<WebSessionSnapshot> PinCoordinator::takePendingWebSession(const PinID& id) {
  PinSession* pinSession = session(id);
  if (pinSession == nullptr) return std::nullopt;
  std::optional<WebSessionSnapshot> pending = std::move(pinSession->pendingWebSession);
  pinSession->pendingWebSession.reset();
  return pending;
}

void PinCoordinator::updateWeb(const PinID& id, const std::function<void(WebPinSpec&)>& edit) {
  update(id, [&edit](PinSpec& spec) { spec.updateWeb(edit); });
}

void PinCoordinator::toggleIsolateWebSession(const PinID& id) {
  updateWeb(id, [](WebPinSpec& web) { web.isolateSession = !web.isolateSession; });
}

void PinCoordinator::setWebPreferDirectLoad(const PinID& id, bool value) {
  updateWeb(id, [value](WebPinSpec& web) { web.preferDirectLoad = value; });
}

void PinCoordinator::toggleWebDesktopScaledLayout(const PinID& id) {
  updateWeb(id, [](WebPinSpec& web) { web.useDesktopScaledLayout = !web.useDesktopScaledLayout; });
}

void PinCoordinator::disableAllClickThrough() {
  bool changed = false;
  for (const PinID& id : order_) {
    PinSession* pinSession = session(id);
    if (pinSession == nullptr || !pinSession->spec.display.clickThrough) continue;
    pinSession->spec.display.clickThrough = false;
    changed = true;
  }
  if (changed) saveStep();
}

}  // namespace zelvora
