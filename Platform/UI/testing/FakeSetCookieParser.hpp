// FakeSetCookieParser: reads the Set-Cookie form this program writes ("n=v; Domain=.h; Path=/;
// Expires=Thu, 01 Jan 1970 00:00:00 GMT; Secure; HttpOnly; SameSite=Lax") as an engine would: a
// Domain the URL's host does not belong to refuses the cookie, no Domain makes it host-only. A
// test can make it refuse everything, and reads every header it was given. Main actor only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UI/Web/SetCookieParser.hpp"

namespace zelvora::ui::testing {

class FakeSetCookieParser final : public SetCookieParser {
 public:
  struct Call {
    std::string headerValue;
    std::string url;
  };

  std::vector<WebHTTPCookie> parse(std::string_view headerValue, std::string_view url) const override;

  void refuseEverything(bool refuse) { refuseEverything_ = refuse; }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  bool refuseEverything_ = false;
  mutable std::vector<Call> calls_;
};

}  // namespace zelvora::ui::testing
