// Reading window properties: a request is sent first (a PropertyRequest) and its value read later,
// so that many properties of many windows cost one wait. Values are decoded by their format; a
// property that is missing, of another format, or whose window went away reads as nothing.
// Any thread.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Desktop/x11/X11Connection.hpp"

namespace zelvora::desktop::x11 {

// Properties longer than this many 32-bit units are cut; no property the backend reads comes near.
inline constexpr std::uint32_t kPropertyLengthLimit = 1u << 16;

class PropertyRequest {
 public:
  PropertyRequest(const X11Connection& connection, xcb_window_t window, xcb_atom_t property,
                  xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);

  // The reply, read once; later calls give the same answer.
  const xcb_get_property_reply_t* reply();
  // The value as 32-bit items (CARDINAL, WINDOW, ATOM lists); nothing unless the format is 32.
  std::optional<std::vector<std::uint32_t>> cardinals();
  std::optional<std::uint32_t> cardinal();
  // The value's bytes (format 8); nothing unless the format is 8.
  std::optional<std::string> bytes();
  // The type the server reported.
  xcb_atom_t type();

 private:
  const X11Connection* connection_;
  xcb_get_property_cookie_t cookie_;
  bool read_ = false;
  XPtr<xcb_get_property_reply_t> reply_;
};

// Latin-1 text (the type STRING of ICCCM) as UTF-8.
std::string latin1ToUtf8(const std::string& latin1);
// Replaces every byte sequence that is not valid UTF-8 with U+FFFD, so that a property a client
// wrote carelessly never reaches callers as broken text.
std::string validUtf8(const std::string& text);

}  // namespace zelvora::desktop::x11
