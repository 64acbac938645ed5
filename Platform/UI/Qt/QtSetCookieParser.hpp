// QtSetCookieParser: the Set-Cookie reading of Qt's network module, as the web engine's stores
// take cookies: attributes as QNetworkCookie reads them, the domain and path filled in from the
// URL, and a Domain the URL's host does not belong to refused. Any thread.
#pragma once

#include "Platform/UI/Web/SetCookieParser.hpp"

namespace zelvora::ui::qt {

class QtSetCookieParser final : public SetCookieParser {
 public:
  std::vector<WebHTTPCookie> parse(std::string_view headerValue, std::string_view url) const override;
};

}  // namespace zelvora::ui::qt
