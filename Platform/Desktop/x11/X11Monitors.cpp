#include "Platform/Desktop/x11/X11Monitors.hpp"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "Platform/Desktop/x11/X11Properties.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::array<std::uint8_t, 8> kEdidHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::uint32_t kEdidIdentityEnd = 12;
constexpr std::size_t kLongestPrefix = 32;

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
  // The primary first; then those that show an output before those declared over none (the server
  // lists declared monitors first), so that without a primary a stage display never becomes the
  // main display and moves the origin of every coordinate.
  const auto rank = [](const Monitor& monitor) { return monitor.isPrimary ? 0 : monitor.outputs.empty() ? 2 : 1; };
  std::stable_sort(monitors.begin(), monitors.end(), [&](const Monitor& a, const Monitor& b) { return rank(a) < rank(b); });
  return monitors;
}

CoordinateSpace X11Monitors::spaceOf(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return {};
  const auto& primary = monitors.front().rootFrame;
  return CoordinateSpace{primary.origin, primary.height()};
}

std::string declaredMonitorName(std::string_view prefix, const DeclaredIdentity& identity) {
  std::string name;
  for (const char c : prefix) {
    if (name.size() < kLongestPrefix && std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
  }
  std::array<char, 32> numbers{};
  std::snprintf(numbers.data(), numbers.size(), "-%04X-%04X-%08X", identity.vendor, identity.product, identity.serial);
  return name + numbers.data();
}

std::optional<DeclaredIdentity> identityOfDeclaredName(std::string_view name) {
  // The three numbers are the name's last 19 characters: -VVVV-PPPP-SSSSSSSS.
  constexpr std::size_t kNumbers = 19;
  if (name.size() <= kNumbers) return std::nullopt;
  const auto numbers = name.substr(name.size() - kNumbers);
  const auto hex = [&](std::size_t from, std::size_t length) -> std::optional<std::uint32_t> {
    std::uint32_t value = 0;
    for (const char c : numbers.substr(from, length)) {
      const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
  };
  if (numbers[0] != '-' || numbers[5] != '-' || numbers[10] != '-') return std::nullopt;
  const auto vendor = hex(1, 4);
  const auto product = hex(6, 4);
  const auto serial = hex(11, 8);
  if (!vendor || !product || !serial) return std::nullopt;
  return DeclaredIdentity{*vendor, *product, *serial};
}

bool declareMonitor(const X11Connection& connection, const xcb_randr_monitor_info_t& monitor) {
  // Sent by hand: libxcb's own form of this request miscounts its length and aborts.
  struct {
    std::uint8_t major = 0;
    std::uint8_t minor = XCB_RANDR_SET_MONITOR;
    std::uint16_t length = 0;
    xcb_window_t window = XCB_WINDOW_NONE;
  } header;
  header.window = connection.root();
  xcb_randr_monitor_info_t withoutOutputs = monitor;
  withoutOutputs.nOutput = 0;
  std::array<iovec, 4> parts{};
  parts[2] = {&header, sizeof header};
  parts[3] = {&withoutOutputs, sizeof withoutOutputs};
  xcb_protocol_request_t request{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
  const xcb_void_cookie_t cookie{xcb_send_request(connection.raw(), XCB_REQUEST_CHECKED, parts.data() + 2, &request)};
  return connection.succeeded(cookie);
}

std::pair<std::uint32_t, std::uint32_t> X11Monitors::identity(const Monitor& monitor) const {
  if (monitor.outputs.empty()) {
    const auto name = connection_.reply(xcb_get_atom_name_reply, xcb_get_atom_name(connection_.raw(), monitor.id));
    if (!name) return {0, 0};
    const std::string_view text(xcb_get_atom_name_name(name.get()), static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
    const auto declared = identityOfDeclaredName(text);
    return declared ? std::pair{declared->vendor, declared->product} : std::pair<std::uint32_t, std::uint32_t>{0, 0};
  }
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
