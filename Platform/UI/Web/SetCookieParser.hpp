// SetCookieParser: reads one Set-Cookie header value the way the web engine would for a response
// from a given URL, so a cookie built as a header line lands in a store with the engine's own
// reading of its attributes. Pure; any thread.
#pragma once

#include <string_view>
#include <vector>

#include "Platform/UI/Web/WebTypes.hpp"

namespace zelvora::ui {

class SetCookieParser {
 public:
  virtual ~SetCookieParser() = default;
  // The cookies the header value makes for a response from `url`: empty when the engine would
  // refuse it (malformed, or a Domain attribute the URL's host does not belong to). A cookie
  // without a Domain attribute comes back host-only, its domain the URL's host.
  virtual std::vector<WebHTTPCookie> parse(std::string_view headerValue, std::string_view url) const = 0;
};

}  // namespace zelvora::ui
