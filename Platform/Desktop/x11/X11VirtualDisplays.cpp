#include "Platform/Desktop/x11/X11VirtualDisplays.hpp"

#include <xcb/randr.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/Desktop/x11/X11Desktop.hpp"
#include "Platform/Desktop/x11/X11DesktopCore.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kLargestIdentityPart = 0xFFFF;
constexpr double kMillimetersPerPixelAt96 = 25.4 / 96;

struct RootSize {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};

// The right edge (root coordinates) of every monitor but `except`; 0 without monitors.
double rightEdge(const std::vector<Monitor>& monitors, xcb_atom_t except) {
  double edge = 0;
  for (const auto& monitor : monitors) {
    if (monitor.id != except) edge = std::max(edge, monitor.rootFrame.maxX());
  }
  return edge;
}

}  // namespace

// The displays this backend has declared, and the root's size before the first of them grew it.
struct X11VirtualDisplays::Stage {
  struct Shown {
    xcb_atom_t name;
    Rect area;
  };

  explicit Stage(std::shared_ptr<X11DesktopCore> desktop) : core(std::move(desktop)) {}

  // Declares the monitor `name` over a free area of `size` right of every monitor, growing the
  // root when it must; false when the server refuses or has no room.
  bool show(xcb_atom_t name, std::uint16_t width, std::uint16_t height, Size millimeters) {
    std::lock_guard lock(mutex);
    forget(name);
    const auto monitors = core->currentMonitors();
    const auto root = rootSize();
    const auto limits = screenLimits();
    if (!monitors || !root || !limits) return false;
    const double left = rightEdge(*monitors, name);
    const double neededWidth = left + width;
    if (neededWidth > limits->max_width || height > limits->max_height) return false;
    const RootSize wanted{static_cast<std::uint16_t>(std::max<double>(root->width, neededWidth)),
                          std::max(root->height, height)};
    if (wanted.width != root->width || wanted.height != root->height) {
      if (!originalRoot) originalRoot = *root;
      if (!resizeRoot(wanted)) {
        restoreRootIfUnused();
        return false;
      }
    }
    xcb_randr_monitor_info_t monitor{};
    monitor.name = name;
    monitor.x = static_cast<std::int16_t>(left);
    monitor.width = width;
    monitor.height = height;
    monitor.width_in_millimeters = static_cast<std::uint32_t>(std::max(0.0, millimeters.width));
    monitor.height_in_millimeters = static_cast<std::uint32_t>(std::max(0.0, millimeters.height));
    if (!declareMonitor(*core->requests, monitor)) {
      restoreRootIfUnused();
      return false;
    }
    shown.push_back({name, Rect(left, 0, width, height)});
    return true;
  }

  void remove(xcb_atom_t name) {
    std::lock_guard lock(mutex);
    if (!forget(name)) return;
    xcb_randr_delete_monitor(core->requests->raw(), core->requests->root(), name);
    restoreRootIfUnused();
    core->requests->flush();
  }

  std::shared_ptr<X11DesktopCore> core;
  std::mutex mutex;  // guards what follows
  std::vector<Shown> shown;
  std::optional<RootSize> originalRoot;

 private:
  bool forget(xcb_atom_t name) {
    return std::erase_if(shown, [name](const Shown& display) { return display.name == name; }) > 0;
  }

  void restoreRootIfUnused() {
    if (!shown.empty() || !originalRoot) return;
    resizeRoot(*originalRoot);
    originalRoot.reset();
  }

  std::optional<RootSize> rootSize() const {
    const auto& connection = *core->requests;
    const auto geometry = connection.reply(xcb_get_geometry_reply, xcb_get_geometry(connection.raw(), connection.root()));
    if (!geometry) return std::nullopt;
    return RootSize{geometry->width, geometry->height};
  }

  XPtr<xcb_randr_get_screen_size_range_reply_t> screenLimits() const {
    const auto& connection = *core->requests;
    return connection.reply(xcb_randr_get_screen_size_range_reply,
                            xcb_randr_get_screen_size_range(connection.raw(), connection.root()));
  }

  // The physical size keeps the screen's resolution as the server first reported it.
  bool resizeRoot(RootSize size) const {
    const auto& connection = *core->requests;
    const auto& screen = connection.screen();
    const double perPixelX = screen.width_in_pixels > 0 && screen.width_in_millimeters > 0
                                 ? static_cast<double>(screen.width_in_millimeters) / screen.width_in_pixels
                                 : kMillimetersPerPixelAt96;
    const double perPixelY = screen.height_in_pixels > 0 && screen.height_in_millimeters > 0
                                 ? static_cast<double>(screen.height_in_millimeters) / screen.height_in_pixels
                                 : kMillimetersPerPixelAt96;
    const auto request = xcb_randr_set_screen_size_checked(connection.raw(), connection.root(), size.width, size.height,
                                                           static_cast<std::uint32_t>(size.width * perPixelX),
                                                           static_cast<std::uint32_t>(size.height * perPixelY));
    return connection.succeeded(request);
  }
};

namespace {

class X11VirtualDisplay final : public VirtualDisplay {
 public:
  X11VirtualDisplay(std::shared_ptr<X11VirtualDisplays::Stage> stage, VirtualDisplayDescriptor descriptor, xcb_atom_t name)
      : stage_(std::move(stage)), descriptor_(std::move(descriptor)), name_(name) {}

  ~X11VirtualDisplay() override { stage_->remove(name_); }

  bool applySettings(const VirtualDisplaySettings& settings) override {
    // One pixel is one point on X11, and the display has one mode: its size.
    if (settings.hiDPI || settings.modes.size() != 1) return false;
    const auto& mode = settings.modes.front();
    const bool fits = mode.width > 0 && mode.height > 0 && mode.width <= kLargestSide && mode.height <= kLargestSide &&
                      (descriptor_.maxPixelsWide == 0 || mode.width <= descriptor_.maxPixelsWide) &&
                      (descriptor_.maxPixelsHigh == 0 || mode.height <= descriptor_.maxPixelsHigh);
    if (!fits) return false;
    return stage_->show(name_, static_cast<std::uint16_t>(mode.width), static_cast<std::uint16_t>(mode.height),
                        descriptor_.sizeInMillimeters);
  }

  DisplayID displayID() const override { return name_; }

 private:
  static constexpr std::uint32_t kLargestSide = 32767;

  std::shared_ptr<X11VirtualDisplays::Stage> stage_;
  VirtualDisplayDescriptor descriptor_;
  xcb_atom_t name_;
};

}  // namespace

std::unique_ptr<X11VirtualDisplays> X11VirtualDisplays::make(std::shared_ptr<X11DesktopCore> core) {
  if (!core->isAvailable() || !core->monitors.hasMonitors()) return nullptr;
  const auto monitors = core->currentMonitors();
  const auto& connection = *core->requests;
  const auto limits = connection.reply(xcb_randr_get_screen_size_range_reply,
                                       xcb_randr_get_screen_size_range(connection.raw(), connection.root()));
  if (!monitors || !limits) return nullptr;
  // Some room right of the monitors, now or once the root is grown.
  if (limits->max_width <= rightEdge(*monitors, XCB_ATOM_NONE)) return nullptr;
  return std::unique_ptr<X11VirtualDisplays>(new X11VirtualDisplays(std::make_shared<Stage>(std::move(core))));
}

std::unique_ptr<VirtualDisplay> X11VirtualDisplays::makeVirtualDisplay(const VirtualDisplayDescriptor& descriptor) {
  if (descriptor.vendorID > kLargestIdentityPart || descriptor.productID > kLargestIdentityPart) return nullptr;
  const auto name = declaredMonitorName(descriptor.name, {descriptor.vendorID, descriptor.productID, descriptor.serialNum});
  const auto& connection = *stage_->core->requests;
  const auto atom = connection.reply(
      xcb_intern_atom_reply, xcb_intern_atom(connection.raw(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
  if (!atom || atom->atom == XCB_ATOM_NONE) return nullptr;
  return std::make_unique<X11VirtualDisplay>(stage_, descriptor, atom->atom);
}

std::unique_ptr<VirtualDisplays> X11Desktop::makeVirtualDisplays() { return X11VirtualDisplays::make(core_); }

}  // namespace zelvora::desktop::x11
