#include "Platform/UI/testing/FakeSetCookieParser.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>

namespace zelvora::ui::testing {
namespace {

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string hostOf(std::string_view url) {
  const auto start = url.find("://");
  if (start == std::string_view::npos) return {};
  std::string_view rest = url.substr(start + 3);
  rest = rest.substr(0, rest.find_first_of("/:?#"));
  return lowered(rest);
}

// "Thu, 01 Jan 1970 00:00:00 GMT" as seconds since 1970; none when it is not that form.
std::optional<double> httpDate(const std::string& text) {
  static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char weekday[4]{}, month[4]{};
  std::tm parts{};
  if (std::sscanf(text.c_str(), "%3s %d %3s %d %d:%d:%d GMT", weekday, &parts.tm_mday, month, &parts.tm_year,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 7) {
    return std::nullopt;
  }
  const auto found = std::find_if(months.begin(), months.end(), [&](const char* name) { return month == std::string(name); });
  if (found == months.end()) return std::nullopt;
  parts.tm_mon = static_cast<int>(found - months.begin());
  parts.tm_year -= 1900;
  return static_cast<double>(timegm(&parts));
}

bool belongsTo(const std::string& host, const std::string& domain) {
  return host == domain || (host.size() > domain.size() && host.ends_with("." + domain));
}

}  // namespace

std::vector<WebHTTPCookie> FakeSetCookieParser::parse(std::string_view headerValue, std::string_view url) const {
  calls_.push_back({std::string(headerValue), std::string(url)});
  if (refuseEverything_) return {};
  std::vector<std::string> fields;
  for (std::size_t start = 0; start <= headerValue.size();) {
    const auto end = std::min(headerValue.find(';', start), headerValue.size());
    fields.push_back(trimmed(headerValue.substr(start, end - start)));
    start = end + 1;
  }
  const auto equals = fields.front().find('=');
  if (equals == std::string::npos || equals == 0) return {};
  WebHTTPCookie cookie;
  cookie.name = fields.front().substr(0, equals);
  cookie.value = fields.front().substr(equals + 1);
  const std::string host = hostOf(url);
  cookie.domain = host;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const auto split = fields[i].find('=');
    const std::string key = lowered(fields[i].substr(0, split));
    const std::string value = split == std::string::npos ? std::string() : fields[i].substr(split + 1);
    if (key == "domain") {
      const std::string bare = lowered(value.starts_with('.') ? value.substr(1) : value);
      if (!belongsTo(host, bare)) return {};
      cookie.domain = "." + bare;
    } else if (key == "path") {
      cookie.path = value.empty() ? "/" : value;
    } else if (key == "expires") {
      cookie.expiresAt = httpDate(value);
      if (!cookie.expiresAt) return {};
    } else if (key == "secure") {
      cookie.isSecure = true;
    } else if (key == "httponly") {
      cookie.isHTTPOnly = true;
    } else if (key == "samesite") {
      cookie.sameSite = value;
    }
  }
  if (host.empty()) return {};
  return {cookie};
}

}  // namespace zelvora::ui::testing
