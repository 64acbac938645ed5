#include "Platform/UI/Qt/testing/ForeignClipboard.hpp"

#include <cstdlib>
#include <vector>

#include "Platform/UI/Qt/testing/X11Atom.hpp"

namespace zelvora::ui::qt::testing {

ForeignClipboard::ForeignClipboard(const std::string& display, const std::map<std::string, QByteArray>& contents)
    : connection_(xcb_connect(display.c_str(), nullptr)) {
  if (xcb_connection_has_error(connection_)) return;
  clipboard_ = internAtom(connection_, "CLIPBOARD");
  targets_ = internAtom(connection_, "TARGETS");
  stop_ = internAtom(connection_, "ZELVORA_FOREIGN_CLIPBOARD_STOP");
  for (const auto& [target, bytes] : contents) contents_[internAtom(connection_, target)] = bytes;
  window_ = xcb_generate_id(connection_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const std::uint32_t overrideRedirect = 1;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  server_ = std::thread([this] { serve(); });
}

ForeignClipboard::~ForeignClipboard() {
  if (server_.joinable()) {
    // A message to our own window ends the serving thread's wait.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_;
    message.type = stop_;
    xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    server_.join();
  }
  xcb_disconnect(connection_);
}

bool ForeignClipboard::ownsClipboard() {
  auto* reply = xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr);
  const bool owned = reply && reply->owner == window_;
  std::free(reply);
  return owned;
}

void ForeignClipboard::serve() {
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
    const auto type = event->response_type & 0x7F;
    const bool stop = type == XCB_CLIENT_MESSAGE && reinterpret_cast<xcb_client_message_event_t*>(event)->type == stop_;
    if (type == XCB_SELECTION_REQUEST) answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
    std::free(event);
    if (stop) return;
  }
}

void ForeignClipboard::answer(const xcb_selection_request_event_t& request) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  if (request.target == targets_) {
    std::vector<xcb_atom_t> offered{targets_};
    for (const auto& [target, bytes] : contents_) offered.push_back(target);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, notify.property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(offered.size()), offered.data());
  } else if (const auto found = contents_.find(request.target); found != contents_.end()) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, notify.property, request.target, 8,
                        static_cast<std::uint32_t>(found->second.size()), found->second.constData());
  } else {
    notify.property = XCB_ATOM_NONE;
  }
  xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
  xcb_flush(connection_);
}

}  // namespace zelvora::ui::qt::testing
