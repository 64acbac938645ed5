// PVDDisplay: one stage display made through the desktop's virtual displays. It describes itself as
// one physical screen of 600 × 340 mm with a single mode of w × h points at the given refresh rate
// and at most s·w × s·h pixels (a HiDPI mode when s > 1). The display lives as long as this object.
// Any thread; must not outlive the backend that made it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Desktop/VirtualDisplays.hpp"

namespace zelvora {

class PVDDisplay {
 public:
  // Nothing when the backend refuses the description or the settings.
  static std::unique_ptr<PVDDisplay> create(desktop::VirtualDisplays& backend, std::uint32_t width,
                                            std::uint32_t height, std::uint32_t pixelScale, double refreshRate,
                                            std::uint32_t serial, const std::string& name);

  std::uint32_t displayID() const { return displayID_; }

 private:
  PVDDisplay(std::unique_ptr<desktop::VirtualDisplay> display, std::uint32_t displayID)
      : display_(std::move(display)), displayID_(displayID) {}

  std::unique_ptr<desktop::VirtualDisplay> display_;
  std::uint32_t displayID_;
};

}  // namespace zelvora
