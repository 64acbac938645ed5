// DisplayRegistry: the system's list of active displays as the code that makes and places
// displays sees it: which are active, where each stands (global top-left points), the mode each
// is in, who made it (vendor and model numbers), and a configuration transaction that moves
// displays. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora::desktop {

// A display's current mode: its size in points and in pixels.
struct DisplayMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pixelWidth = 0;
  std::uint32_t pixelHeight = 0;

  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// A set of origin changes applied together by complete(). Dropping it uncompleted changes nothing.
class DisplayConfiguration {
 public:
  virtual ~DisplayConfiguration() = default;

  // Whole points; the result is only known from the bounds read after complete().
  virtual void configureOrigin(DisplayID display, std::int32_t x, std::int32_t y) = 0;
  // Applies the changes for as long as this program runs; false when the system refuses them.
  virtual bool complete() = 0;
};

class DisplayRegistry {
 public:
  virtual ~DisplayRegistry() = default;

  virtual Result<std::vector<DisplayID>, DisplayError> activeDisplays() = 0;
  virtual DisplayID mainDisplay() = 0;
  // The zero rectangle for a display that is not active.
  virtual Rect displayBounds(DisplayID display) = 0;
  // Nothing while the display has no mode (or is unknown).
  virtual std::optional<DisplayMode> currentMode(DisplayID display) = 0;
  virtual std::uint32_t vendorNumber(DisplayID display) = 0;
  virtual std::uint32_t modelNumber(DisplayID display) = 0;
  // Nothing when no configuration can be started.
  virtual std::unique_ptr<DisplayConfiguration> beginConfiguration() = 0;
};

// What a desktop without the system's display registry answers: no list can be read, no display
// is active and no configuration can be started.
class AbsentDisplayRegistry final : public DisplayRegistry {
 public:
  Result<std::vector<DisplayID>, DisplayError> activeDisplays() override {
    return make_unexpected(DisplayError::unavailable);
  }
  DisplayID mainDisplay() override { return 0; }
  Rect displayBounds(DisplayID) override { return {}; }
  std::optional<DisplayMode> currentMode(DisplayID) override { return std::nullopt; }
  std::uint32_t vendorNumber(DisplayID) override { return 0; }
  std::uint32_t modelNumber(DisplayID) override { return 0; }
  std::unique_ptr<DisplayConfiguration> beginConfiguration() override { return nullptr; }
};

}  // namespace zelvora::desktop
