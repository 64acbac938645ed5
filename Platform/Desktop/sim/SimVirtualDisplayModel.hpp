// The simulated desktop's virtual displays: what each one is waiting for (joining the active list,
// taking its mode, an origin that lags) and how the desktop is told to behave for tests. Internal
// to the simulated desktop and its testing side; always used under Sim's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Platform/Desktop/DisplayRegistry.hpp"
#include "Platform/Desktop/VirtualDisplays.hpp"
#include "Platform/Geometry/Point.hpp"
#include "Platform/Runtime/Clocks.hpp"

namespace zelvora::desktop {

// How the simulated desktop treats virtual displays. Delays run on `clock` (the project clock);
// without a clock every delay is zero.
struct SimVirtualDisplayBehaviour {
  std::function<runtime::Instant()> clock{};
  // A new display joins the active list this long after its settings were applied.
  runtime::Duration activationDelay{};
  // Its mode comes up this long after its settings were applied, or never.
  runtime::Duration modeDelay{};
  bool modeNeverComes = false;
  // Descriptors with these serial numbers are refused.
  std::set<std::uint32_t> refusedSerials{};
  bool refusesSettings = false;
  bool configurationRefused = false;
  // A configured origin takes effect this long after the configuration completed, or never.
  runtime::Duration originDelay{};
  bool originsNeverHold = false;
  // How long a released display stays in the active list; Duration::max() keeps it there for good.
  runtime::Duration listedAfterRelease{};
};

namespace detail {

struct SimVirtualDisplay {
  VirtualDisplayDescriptor descriptor;
  DisplayMode mode;
  runtime::Instant listedFrom{};
  std::optional<runtime::Instant> modeFrom;  // absent: the mode never comes
  std::optional<std::pair<Point, runtime::Instant>> pendingOrigin;
  std::optional<runtime::Instant> listedUntil;  // set once released
};

struct SimVirtualDisplays {
  SimVirtualDisplayBehaviour behaviour;
  std::vector<VirtualDisplayDescriptor> descriptors;  // every descriptor offered, refused ones too
  std::vector<VirtualDisplaySettings> settings;       // every settings application
  std::size_t completedConfigurations = 0;

  runtime::Instant now() const { return behaviour.clock ? behaviour.clock() : runtime::Instant{}; }
};

struct SimState;
struct SimDisplay;

// Brings every virtual display up to the present: due origins applied, released displays whose
// listing ended dropped. Call before reading displays.
void settleVirtualDisplays(SimState& state);
// Whether the display is in the active list now.
bool isListed(const SimState& state, const SimDisplay& display);

}  // namespace detail
}  // namespace zelvora::desktop
