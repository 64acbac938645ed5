#include "Platform/Desktop/x11/X11InputLink.hpp"

#include <xcb/xinput.h>

#include <cstdlib>

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kXInputMajor = 2;
constexpr std::uint32_t kXInputWantedMinor = 4;
constexpr std::uint32_t kXInputRawForEveryoneMinor = 2;
constexpr std::uint32_t kXInputPinchMinor = 4;

std::string displayNameOf(const std::optional<std::string>& requested) {
  if (requested) return *requested;
  const char* named = std::getenv("DISPLAY");
  return named != nullptr ? named : "";
}

// Announces the XInput 2 version this client speaks (the server answers XInput 2 requests only
// after it) and answers the server's minor version.
std::optional<std::uint32_t> announceXInput(const X11Connection& connection) {
  if (!connection.hasExtension(&xcb_input_id)) return std::nullopt;
  const auto version = connection.reply(
      xcb_input_xi_query_version_reply, xcb_input_xi_query_version(connection.raw(), kXInputMajor, kXInputWantedMinor));
  if (!version || version->major_version < kXInputMajor) return std::nullopt;
  return version->minor_version;
}

}  // namespace

Result<std::unique_ptr<X11InputLink>, X11OpenError> X11InputLink::open(std::optional<std::string> displayName) {
  auto connection = X11Connection::open(displayNameOf(displayName));
  if (!connection) return tl::unexpected(connection.error());
  return std::unique_ptr<X11InputLink>(new X11InputLink(std::move(*connection)));
}

X11InputLink::X11InputLink(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), atoms_(X11Atoms::intern(*connection_)), monitors_(*connection_, atoms_) {
  const auto minor = announceXInput(*connection_);
  if (minor && *minor >= kXInputRawForEveryoneMinor) {
    xinputOpcode_ = xcb_get_extension_data(connection_->raw(), &xcb_input_id)->major_opcode;
    xinputMinor_ = *minor;
  }
}

X11InputLink::~X11InputLink() { loop_.reset(); }

void X11InputLink::startEvents(runtime::Env& env, std::weak_ptr<X11InputReader> reader) {
  auto onEvent = [reader](const xcb_generic_event_t& event) {
    if (auto live = reader.lock()) live->handle(event);
  };
  auto onTurnEnded = [reader] {
    if (auto live = reader.lock()) live->endTurn();
  };
  X11EventLoop::Handlers handlers{.event = std::move(onEvent), .turnEnded = std::move(onTurnEnded), .connectionLost = [] {}};
  loop_ = std::make_unique<X11EventLoop>(env, connection_, std::move(handlers));
}

void X11InputLink::wake() {
  if (loop_) loop_->wake();
}

CoordinateSpace X11InputLink::coordinateSpace() const {
  const auto monitors = monitors_.monitors();
  return monitors ? X11Monitors::spaceOf(*monitors) : CoordinateSpace{};
}

Point X11InputLink::toGlobal(std::int32_t rootX, std::int32_t rootY) const {
  const auto space = coordinateSpace();
  return {rootX - space.primaryOrigin.x, rootY - space.primaryOrigin.y};
}

bool X11InputLink::hasPinchGestures() const {
  if (!xinputOpcode_ || xinputMinor_ < kXInputPinchMinor) return false;
  const auto devices = connection_->reply(xcb_input_xi_query_device_reply,
                                          xcb_input_xi_query_device(raw(), XCB_INPUT_DEVICE_ALL));
  if (!devices) return false;
  for (auto device = xcb_input_xi_query_device_infos_iterator(devices.get()); device.rem > 0;
       xcb_input_xi_device_info_next(&device)) {
    for (auto kind = xcb_input_xi_device_info_classes_iterator(device.data); kind.rem > 0;
         xcb_input_device_class_next(&kind)) {
      if (kind.data->type == XCB_INPUT_DEVICE_CLASS_TYPE_GESTURE) return true;
    }
  }
  return false;
}

bool X11InputLink::isXInputEvent(const xcb_generic_event_t& event, std::uint16_t type) const {
  if (!xinputOpcode_ || (event.response_type & 0x7F) != XCB_GE_GENERIC) return false;
  const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  return generic.extension == *xinputOpcode_ && generic.event_type == type;
}

bool X11InputLink::selectXInputEvents(std::uint32_t mask) const {
  if (!xinputOpcode_) return mask == 0;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
  return connection_->succeeded(xcb_input_xi_select_events_checked(raw(), root(), 1, &selection.head));
}

}  // namespace zelvora::desktop::x11
