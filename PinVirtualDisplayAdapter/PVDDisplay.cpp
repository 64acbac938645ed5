#include "PinVirtualDisplayAdapter/PVDDisplay.hpp"

#include "PinVirtualDisplayAdapter/StageIdentity.hpp"

namespace zelvora {

std::unique_ptr<PVDDisplay> PVDDisplay::create(desktop::VirtualDisplays& backend, std::uint32_t width,
                                               std::uint32_t height, std::uint32_t pixelScale, double refreshRate,
                                               std::uint32_t serial, const std::string& name) {
  const desktop::VirtualDisplayDescriptor descriptor{
      .name = name,
      .maxPixelsWide = pixelScale * width,
      .maxPixelsHigh = pixelScale * height,
      .sizeInMillimeters = {600, 340},
      .vendorID = stage::vendorNumber,
      .productID = stage::productNumber,
      .serialNum = serial};
  auto display = backend.makeVirtualDisplay(descriptor);
  if (!display) return nullptr;

  const desktop::VirtualDisplaySettings settings{.hiDPI = pixelScale > 1,
                                                 .modes = {{.width = width, .height = height, .refreshRate = refreshRate}}};
  // A refused display is dropped here, which takes it away again.
  if (!display->applySettings(settings)) return nullptr;
  const auto id = display->displayID();
  return std::unique_ptr<PVDDisplay>(new PVDDisplay(std::move(display), id));
}

}  // namespace zelvora
