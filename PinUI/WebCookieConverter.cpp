#include "PinUI/WebCookieConverter.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "PinUI/UrlComponents.hpp"
#include "Platform/Runtime/Continuation.hpp"

namespace zelvora::WebCookieConverter {
namespace {

// 9999-12-31 23:59:59 and 0001-01-01 00:00:00 UTC as seconds since 1970.
constexpr double kLatestDate = 253402300799.0;
constexpr double kEarliestDate = -62135596800.0;

std::string_view withoutOuterDots(std::string_view domain) {
  while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
  while (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  return domain;
}

// Characters that would end the name or value early and let the rest read as attributes.
bool breaksHeaderLine(std::string_view text) {
  return text.find_first_of(std::string_view(";\r\n\0", 4)) != std::string_view::npos;
}

bool isWritable(const WebCookie& cookie) {
  if (cookie.name.find('=') != std::string::npos) return false;
  for (const std::string* field : {&cookie.name, &cookie.value, &cookie.domain, &cookie.path}) {
    if (breaksHeaderLine(*field)) return false;
  }
  return !cookie.expiresAt || cookieExpiry(*cookie.expiresAt).has_value();
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The browser's SameSite value as the attribute's value; nothing for "unspecified" and the like.
std::optional<std::string> sameSiteAttribute(const std::optional<std::string>& sameSite) {
  if (!sameSite) return std::nullopt;
  const std::string value = lowered(*sameSite);
  if (value == "strict") return "Strict";
  if (value == "lax") return "Lax";
  if (value == "no_restriction" || value == "none") return "None";
  return std::nullopt;
}

std::string pathOf(const WebCookie& cookie) { return cookie.path.empty() ? "/" : cookie.path; }

std::string cookieURL(const WebCookie& cookie, std::string_view fallbackURL,
                      const std::optional<UrlComponents>& fallback) {
  const std::string_view host = withoutOuterDots(cookie.domain);
  if (host.empty()) return std::string(fallbackURL);
  const bool hasScheme = fallback && fallback->scheme && !fallback->scheme->empty();
  const std::string scheme = cookie.isSecure || !hasScheme ? std::string("https") : *fallback->scheme;
  std::string url = scheme + "://" + std::string(host) + pathOf(cookie);
  const auto parsed = UrlComponents::parse(url);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::string(fallbackURL);
  return url;
}

// The cookie field by field, for when the engine makes nothing of its header line.
std::optional<ui::WebHTTPCookie> propertyCookie(const WebCookie& cookie, const std::optional<UrlComponents>& fallback) {
  ui::WebHTTPCookie made;
  made.name = cookie.name;
  made.value = cookie.value;
  made.domain = !cookie.domain.empty() ? cookie.domain : (fallback && fallback->host ? *fallback->host : std::string());
  made.path = pathOf(cookie);
  if (cookie.expiresAt) {
    made.expiresAt = cookieExpiry(*cookie.expiresAt);
    if (!made.expiresAt) return std::nullopt;
  }
  made.isSecure = cookie.isSecure;
  made.isHTTPOnly = cookie.isHTTPOnly;
  made.sameSite = sameSiteAttribute(cookie.sameSite);
  if (made.name.empty() || made.domain.empty()) return std::nullopt;
  return made;
}

}  // namespace

std::optional<double> cookieExpiry(double secondsSince1970) {
  if (!std::isfinite(secondsSince1970)) return std::nullopt;
  return std::clamp(secondsSince1970, kEarliestDate, kLatestDate);
}

std::string httpDate(double secondsSince1970) {
  static constexpr std::array<const char*, 7> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const double within = std::isnan(secondsSince1970)
                            ? 0.0
                            : std::clamp(std::floor(secondsSince1970), kEarliestDate, kLatestDate);
  const auto seconds = static_cast<std::time_t>(within);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", weekdays[parts.tm_wday], parts.tm_mday,
                months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::optional<SetCookieLine> setCookieLine(const WebCookie& cookie, std::string_view fallbackURL) {
  if (!isWritable(cookie)) return std::nullopt;
  const auto fallback = UrlComponents::parse(fallbackURL);
  std::string header = cookie.name + "=" + cookie.value;
  if (cookie.domain.starts_with('.')) header += "; Domain=" + cookie.domain;
  header += "; Path=" + pathOf(cookie);
  if (cookie.expiresAt) header += "; Expires=" + httpDate(*cookieExpiry(*cookie.expiresAt));
  if (cookie.isSecure) header += "; Secure";
  if (cookie.isHTTPOnly) header += "; HttpOnly";
  if (const auto sameSite = sameSiteAttribute(cookie.sameSite)) header += "; SameSite=" + *sameSite;
  return SetCookieLine{cookieURL(cookie, fallbackURL, fallback), std::move(header)};
}

std::optional<ui::WebHTTPCookie> httpCookie(const WebCookie& cookie, std::string_view fallbackURL,
                                            const ui::SetCookieParser& parser) {
  const auto line = setCookieLine(cookie, fallbackURL);
  if (!line) return std::nullopt;
  auto parsed = parser.parse(line->headerValue, line->cookieURL);
  if (!parsed.empty()) return std::move(parsed.front());
  return propertyCookie(cookie, UrlComponents::parse(fallbackURL));
}

bool isScopeTwin(const ui::WebHTTPCookie& cookie, const ui::WebHTTPCookie& other) {
  return cookie.name == other.name && cookie.path == other.path && cookie.domain != other.domain &&
         withoutOuterDots(cookie.domain) == withoutOuterDots(other.domain);
}

namespace {

runtime::Async<std::vector<ui::WebHTTPCookie>> storedCookies(ui::WebCookieStore& store) {
  using Answer = Result<std::vector<ui::WebHTTPCookie>, ui::WebError>;
  runtime::UniqueFunction<void(runtime::Continuation<Answer>)> ask = [&store](runtime::Continuation<Answer> waiter) {
    auto shared = std::make_shared<runtime::Continuation<Answer>>(std::move(waiter));
    store.getAll([shared](Answer answer) { shared->resume(std::move(answer)); });
  };
  auto answer = co_await runtime::suspend<Answer>(std::move(ask));
  if (!answer || !*answer) co_return std::vector<ui::WebHTTPCookie>{};
  co_return std::move(**answer);
}

enum class StoreWrite { set, remove };

runtime::Async<void> write(ui::WebCookieStore& store, StoreWrite kind, ui::WebHTTPCookie cookie) {
  using Answer = Result<void, ui::WebError>;
  runtime::UniqueFunction<void(runtime::Continuation<Answer>)> ask = [&store, kind, &cookie](runtime::Continuation<Answer> waiter) {
    auto shared = std::make_shared<runtime::Continuation<Answer>>(std::move(waiter));
    ui::WebDoneCompletion done = [shared](Answer answer) { shared->resume(std::move(answer)); };
    if (kind == StoreWrite::set) {
      store.set(cookie, std::move(done));
    } else {
      store.remove(cookie, std::move(done));
    }
  };
  // The store reports nothing worth acting on: a failed write leaves the page without that cookie.
  (void)co_await runtime::suspend<Answer>(std::move(ask));
}

}  // namespace

runtime::Async<void> injectCookies(std::vector<WebCookie> cookies, std::string fallbackURL, ui::WebCookieStore& store,
                                   const ui::SetCookieParser& parser) {
  const std::vector<ui::WebHTTPCookie> snapshot = co_await storedCookies(store);
  for (const WebCookie& cookie : cookies) {
    if (cookie.isBoundToBrowserFingerprint()) continue;
    auto converted = httpCookie(cookie, fallbackURL, parser);
    if (!converted) continue;
    for (const ui::WebHTTPCookie& stored : snapshot) {
      if (isScopeTwin(*converted, stored)) co_await write(store, StoreWrite::remove, stored);
    }
    co_await write(store, StoreWrite::set, std::move(*converted));
  }
}

}  // namespace zelvora::WebCookieConverter
