// WebCookieConverter: turns the cookies of a browser session into cookies of the web port and
// writes them into a web pin's cookie store, keeping the browser's host-only and domain scopes,
// replacing a stored cookie of the other scope, and leaving out cookies tied to the browser that
// earned them. Free functions; injectCookies runs on the main actor, the rest on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/WebSessionSnapshot.hpp"
#include "Platform/Runtime/Task.hpp"
#include "Platform/UI/Web/SetCookieParser.hpp"
#include "Platform/UI/Web/WebStores.hpp"

namespace zelvora::WebCookieConverter {

// A cookie written as a Set-Cookie header value, and the URL it is read for.
struct SetCookieLine {
  std::string cookieURL;
  std::string headerValue;
  friend bool operator==(const SetCookieLine&, const SetCookieLine&) = default;
};

// The header line of `cookie` for a page at `fallbackURL`. Nothing when the cookie would change
// the line's meaning (";", CR, LF or NUL in its name, value, domain or path, "=" in its name) or
// its expiry is not a finite number.
std::optional<SetCookieLine> setCookieLine(const WebCookie& cookie, std::string_view fallbackURL);

// An expiry from outside as one the stores can hold: nothing when it is not a finite number,
// otherwise held within the years 1 to 9999 (a later time reads as the last second of 9999, an
// earlier one as the first second of the year 1). Both the header line and the cookie built field
// by field take their expiry from here.
std::optional<double> cookieExpiry(double secondsSince1970);

// "Thu, 01 Jan 1970 00:00:00 GMT" for seconds since 1970, in English whatever the locale; times
// past the year 9999 (or before the year 1) read as that year's last (first) second, and a NaN as
// the epoch.
std::string httpDate(double secondsSince1970);

// The port's cookie for `cookie`: the engine's reading of its header line, or, when the engine
// makes nothing of it, the cookie built field by field (HttpOnly and SameSite included). Nothing
// when neither gives a cookie.
std::optional<ui::WebHTTPCookie> httpCookie(const WebCookie& cookie, std::string_view fallbackURL,
                                            const ui::SetCookieParser& parser);

// The same cookie under the other scope: same name and path, domains that differ only in their
// leading and trailing dots.
bool isScopeTwin(const ui::WebHTTPCookie& cookie, const ui::WebHTTPCookie& other);

// Writes `cookies` in order into `store`: reads the store once, then for each convertible cookie
// not tied to the browser deletes the stored scope twins and sets it, each operation awaited in
// turn. A failed store operation is passed over like a successful one. `store` and `parser` must
// outlive the task.
runtime::Async<void> injectCookies(std::vector<WebCookie> cookies, std::string fallbackURL, ui::WebCookieStore& store,
                                   const ui::SetCookieParser& parser);

}  // namespace zelvora::WebCookieConverter
