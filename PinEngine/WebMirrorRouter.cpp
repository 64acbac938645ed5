#include "PinEngine/WebMirrorRouter.hpp"

#include <algorithm>

namespace zelvora {

bool WebMirrorRouter::followsMirror(const WebPinSpec& webPin) { return webPin.followsSourceMirror(); }

bool WebMirrorRouter::followsMirror(const PinSpec& pin) {
  const auto* web = pin.content.web();
  return web != nullptr && !pin.frozen && followsMirror(*web);
}

std::vector<PinID> WebMirrorRouter::activePinIDs() const {
  std::vector<PinID> pins;
  pins.reserve(activeMirrors_.size());
  for (const auto& [pin, webPin] : activeMirrors_) pins.push_back(pin);
  return pins;
}

std::vector<WebMirrorRouter::StopCommand> WebMirrorRouter::sync(const std::vector<PinSpec>& specs,
                                                                const std::unordered_set<PinID>& existingWindowIDs) {
  std::unordered_map<PinID, const PinSpec*> byID;
  for (const auto& spec : specs) byID.emplace(spec.id, &spec);

  std::vector<StopCommand> stops;
  for (auto entry = activeMirrors_.begin(); entry != activeMirrors_.end();) {
    const auto& [pin, stored] = *entry;
    const auto& mirrorID = *stored.mirrorID;
    const auto found = byID.find(pin);
    const WebPinSpec* current = nullptr;
    if (found != byID.end() && !found->second->frozen) current = found->second->content.web();
    if (current && followsMirror(*current) && current->mirrorID == mirrorID) {
      ++entry;
      continue;
    }
    stops.push_back({mirrorID, stored});
    buffer_.erase(mirrorID);
    if (const auto named = pinIDByMirrorID_.find(mirrorID); named != pinIDByMirrorID_.end() && named->second == pin) {
      pinIDByMirrorID_.erase(named);
    }
    entry = activeMirrors_.erase(entry);
  }

  for (const auto& spec : specs) {
    if (!followsMirror(spec)) continue;
    const auto& webPin = *spec.content.web();
    const auto& mirrorID = *webPin.mirrorID;
    // A pin that starts to follow its mirror while its window exists asks afresh: no replay.
    if (existingWindowIDs.contains(spec.id) && !activeMirrors_.contains(spec.id)) buffer_.erase(mirrorID);
    activeMirrors_.insert_or_assign(spec.id, webPin);
    pinIDByMirrorID_.insert_or_assign(mirrorID, spec.id);
  }
  return stops;
}

WebMirrorRouter::RouteOutcome WebMirrorRouter::route(const WebMirrorEvent& event, const std::vector<PinSpec>& allSpecs,
                                                     const std::function<bool(const PinID&)>& hasWindow) {
  const auto& mirrorID = event.mirrorID;
  if (const auto named = pinIDByMirrorID_.find(mirrorID); named != pinIDByMirrorID_.end() && hasWindow(named->second)) {
    return Deliver{named->second, event};
  }
  const bool named = std::any_of(allSpecs.begin(), allSpecs.end(), [&](const PinSpec& spec) {
    const auto* web = spec.content.web();
    return web != nullptr && web->mirrorID == mirrorID;
  });
  if (named) return Dropped{};

  if (event.kind == WebMirrorEvent::Kind::snapshot) {
    buffer_.insert_or_assign(mirrorID, std::vector<WebMirrorEvent>{event});
    return Buffered{};
  }
  const auto held = buffer_.find(mirrorID);
  if (held != buffer_.end() && held->second.size() < bufferLimit_) {
    held->second.push_back(event);
    return Buffered{};
  }
  return Dropped{};
}

WebMirrorRouter::RequestPlan WebMirrorRouter::prepareRequest(const PinID&, const std::optional<WebPinSpec>& webPin,
                                                             bool hasWindow) {
  if (!webPin || !followsMirror(*webPin)) return NoRequest{};
  const auto& mirrorID = *webPin->mirrorID;
  if (hasWindow) {
    if (auto held = buffer_.extract(mirrorID)) return ReplayBuffered{std::move(held.mapped())};
  }
  return RequestFromBridge{mirrorID, *webPin};
}

std::vector<std::pair<PinID, WebMirrorEvent>> WebMirrorRouter::unreachableDetachEvents(
    const std::function<bool(const WebPinSpec&)>& canReach) const {
  std::vector<std::pair<PinID, WebMirrorEvent>> events;
  for (const auto& [pin, webPin] : activeMirrors_) {
    if (!canReach(webPin)) events.emplace_back(pin, extensionDisconnectedEvent(*webPin.mirrorID));
  }
  return events;
}

WebMirrorEvent WebMirrorRouter::extensionDisconnectedEvent(std::string mirrorID) {
  return WebMirrorEvent::extensionDisconnected(std::move(mirrorID));
}

}  // namespace zelvora
