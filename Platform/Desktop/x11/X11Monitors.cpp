#include "Platform/Desktop/x11/X11Monitors.hpp"

#include <algorithm>
#include <array>

#include "Platform/Desktop/x11/X11Properties.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::array<std::uint8_t, 8> kEdidHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::uint32_t kEdidIdentityEnd = 12;

// The whole root window as one monitor: what a server without RandR monitors offers.
std::optional<std::vector<Monitor>> wholeScreen(const X11Connection& connection) {
  const auto geometry = connection.reply(xcb_get_geometry_reply, xcb_get_geometry(connection.raw(), connection.root()));
  if (!geometry) return std::nullopt;
  return std::vector<Monitor>{Monitor{connection.root(), Rect(0, 0, geometry->width, geometry->height), true, {}}};
}

}  // namespace

X11Monitors::X11Monitors(const X11Connection& connection, const X11Atoms& atoms)
    : connection_(connection), atoms_(atoms) {
  const auto* extension = xcb_get_extension_data(connection.raw(), &xcb_randr_id);
  if (extension == nullptr || !extension->present) return;
  const auto version = connection.reply(xcb_randr_query_version_reply, xcb_randr_query_version(connection.raw(), 1, 5));
  hasMonitors_ = version && (version->major_version > 1 || version->minor_version >= 5);
}

std::optional<std::vector<Monitor>> X11Monitors::monitors() const {
  if (!hasMonitors_) return wholeScreen(connection_);
  const auto reply = connection_.reply(xcb_randr_get_monitors_reply, xcb_randr_get_monitors(connection_.raw(), connection_.root(), 1));
  if (!reply) return std::nullopt;
  std::vector<Monitor> monitors;
  for (auto each = xcb_randr_get_monitors_monitors_iterator(reply.get()); each.rem > 0; xcb_randr_monitor_info_next(&each)) {
    const auto* info = each.data;
    const auto* outputs = xcb_randr_monitor_info_outputs(info);
    monitors.push_back(Monitor{info->name, Rect(info->x, info->y, info->width, info->height), info->primary != 0,
                               std::vector<xcb_randr_output_t>(outputs, outputs + xcb_randr_monitor_info_outputs_length(info))});
  }
  if (monitors.empty()) return wholeScreen(connection_);
  std::stable_partition(monitors.begin(), monitors.end(), [](const Monitor& monitor) { return monitor.isPrimary; });
  return monitors;
}

CoordinateSpace X11Monitors::spaceOf(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return {};
  const auto& primary = monitors.front().rootFrame;
  return CoordinateSpace{primary.origin, primary.height()};
}

std::pair<std::uint32_t, std::uint32_t> X11Monitors::identity(const Monitor& monitor) const {
  if (atoms_.EDID == XCB_ATOM_NONE) return {0, 0};
  for (const auto output : monitor.outputs) {
    const auto cookie = xcb_randr_get_output_property(connection_.raw(), output, atoms_.EDID, XCB_ATOM_ANY, 0,
                                                      kEdidIdentityEnd, 0, 0);
    const auto reply = connection_.reply(xcb_randr_get_output_property_reply, cookie);
    if (!reply || reply->format != 8) continue;
    const auto length = static_cast<std::size_t>(xcb_randr_get_output_property_data_length(reply.get()));
    const auto* edid = xcb_randr_get_output_property_data(reply.get());
    if (length < kEdidIdentityEnd || !std::equal(kEdidHeader.begin(), kEdidHeader.end(), edid)) continue;
    // The manufacturer id is stored big-endian, the product code little-endian.
    const std::uint32_t vendor = (std::uint32_t{edid[8]} << 8) | edid[9];
    const std::uint32_t model = edid[10] | (std::uint32_t{edid[11]} << 8);
    return {vendor, model};
  }
  return {0, 0};
}

std::optional<Rect> X11Monitors::workArea() const {
  PropertyRequest desktop(connection_, connection_.root(), atoms_._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
  PropertyRequest areas(connection_, connection_.root(), atoms_._NET_WORKAREA, XCB_ATOM_CARDINAL);
  const auto values = areas.cardinals();
  if (!values || values->size() < 4) return std::nullopt;
  std::size_t at = 4 * desktop.cardinal().value_or(0);
  if (at + 4 > values->size()) at = 0;
  const auto& area = *values;
  return Rect(static_cast<std::int32_t>(area[at]), static_cast<std::int32_t>(area[at + 1]), area[at + 2], area[at + 3]);
}

}  // namespace zelvora::desktop::x11
