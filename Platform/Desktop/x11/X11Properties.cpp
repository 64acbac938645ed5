#include "Platform/Desktop/x11/X11Properties.hpp"

#include <cstring>

namespace zelvora::desktop::x11 {

PropertyRequest::PropertyRequest(const X11Connection& connection, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type)
    : connection_(&connection),
      cookie_(xcb_get_property(connection.raw(), 0, window, property, type, 0, kPropertyLengthLimit)) {}

const xcb_get_property_reply_t* PropertyRequest::reply() {
  if (!read_) {
    read_ = true;
    reply_ = connection_->reply(xcb_get_property_reply, cookie_);
  }
  return reply_.get();
}

xcb_atom_t PropertyRequest::type() {
  const auto* answer = reply();
  return answer != nullptr ? answer->type : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::vector<std::uint32_t>> PropertyRequest::cardinals() {
  const auto* answer = reply();
  if (answer == nullptr || answer->type == XCB_ATOM_NONE || answer->format != 32) return std::nullopt;
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(answer));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(answer)) / 4;
  return std::vector<std::uint32_t>(values, values + count);
}

std::optional<std::uint32_t> PropertyRequest::cardinal() {
  auto values = cardinals();
  if (!values || values->empty()) return std::nullopt;
  return values->front();
}

std::optional<std::string> PropertyRequest::bytes() {
  const auto* answer = reply();
  if (answer == nullptr || answer->type == XCB_ATOM_NONE || answer->format != 8) return std::nullopt;
  const auto* data = static_cast<const char*>(xcb_get_property_value(answer));
  return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(answer)));
}

std::string latin1ToUtf8(const std::string& latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (const unsigned char byte : latin1) {
    if (byte < 0x80) {
      utf8.push_back(static_cast<char>(byte));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return utf8;
}

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t validSequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  std::uint32_t code = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < minimum || code > 0x10FFFF || surrogate) return 0;
  return length;
}

}  // namespace

std::string validUtf8(const std::string& text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto length = validSequenceLength(text, at);
    if (length == 0) {
      valid += "\xEF\xBF\xBD";
      ++at;
    } else {
      valid.append(text, at, length);
      at += length;
    }
  }
  return valid;
}

}  // namespace zelvora::desktop::x11
