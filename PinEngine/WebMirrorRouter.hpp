// WebMirrorRouter: decides, for each DOM-mirror event from the browser extension, whether it goes
// to a web pin now, is held for a pin that does not name its mirror yet, or is dropped; tracks which
// pins follow which mirror, says which mirrors to stop when the pins change, and plans what a pin
// asking for its mirror gets. A plain value with no input or output: its owner (the web pin session
// controller) carries out its decisions. Main actor, like its owner.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "PinCore/PinID.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/WebPinSpec.hpp"

namespace zelvora {

class WebMirrorRouter {
 public:
  static constexpr std::size_t defaultBufferLimit = 200;

  // A mirror that must no longer be sent, with the web spec its pin had while following it (its
  // browser and profile say where the stop goes).
  struct StopCommand {
    std::string mirrorID;
    WebPinSpec webPin;

    friend bool operator==(const StopCommand&, const StopCommand&) = default;
  };

  struct Deliver {
    PinID pin;
    WebMirrorEvent event;
    friend bool operator==(const Deliver&, const Deliver&) = default;
  };
  struct Buffered {
    friend bool operator==(const Buffered&, const Buffered&) = default;
  };
  struct Dropped {
    friend bool operator==(const Dropped&, const Dropped&) = default;
  };
  using RouteOutcome = std::variant<Deliver, Buffered, Dropped>;

  struct ReplayBuffered {
    std::vector<WebMirrorEvent> events;  // oldest first
    friend bool operator==(const ReplayBuffered&, const ReplayBuffered&) = default;
  };
  struct RequestFromBridge {
    std::string mirrorID;
    WebPinSpec webPin;
    friend bool operator==(const RequestFromBridge&, const RequestFromBridge&) = default;
  };
  struct NoRequest {
    friend bool operator==(const NoRequest&, const NoRequest&) = default;
  };
  using RequestPlan = std::variant<ReplayBuffered, RequestFromBridge, NoRequest>;

  // At most `bufferLimit` events are kept for a mirror no pin names (the snapshot always).
  explicit WebMirrorRouter(std::size_t bufferLimit = defaultBufferLimit) : bufferLimit_(bufferLimit) {}

  // A web spec follows a mirror when it names one, shares the browser's session and loads through
  // the mirror; a pin does so when it is also not frozen.
  static bool followsMirror(const WebPinSpec& webPin);
  static bool followsMirror(const PinSpec& pin);

  std::vector<PinID> activePinIDs() const;

  // `specs` is the complete list of pins (each once); `existingWindowIDs` the pins whose windows
  // exist. Answers one stop command for every pin that stopped following its mirror.
  std::vector<StopCommand> sync(const std::vector<PinSpec>& specs, const std::unordered_set<PinID>& existingWindowIDs);

  RouteOutcome route(const WebMirrorEvent& event, const std::vector<PinSpec>& allSpecs,
                     const std::function<bool(const PinID&)>& hasWindow);

  // The plan depends on the web spec alone; `pin` is not consulted.
  RequestPlan prepareRequest(const PinID& pin, const std::optional<WebPinSpec>& webPin, bool hasWindow);

  // A detached event for every active pin whose browser cannot be reached; the pins stay active.
  std::vector<std::pair<PinID, WebMirrorEvent>> unreachableDetachEvents(
      const std::function<bool(const WebPinSpec&)>& canReach) const;

  static WebMirrorEvent extensionDisconnectedEvent(std::string mirrorID);

 private:
  std::size_t bufferLimit_;
  std::unordered_map<PinID, WebPinSpec> activeMirrors_;
  std::map<std::string, PinID> pinIDByMirrorID_;
  std::map<std::string, std::vector<WebMirrorEvent>> buffer_;
};

}  // namespace zelvora
