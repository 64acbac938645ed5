#include "PinUI/UrlComponents.hpp"

#include <cctype>

namespace zelvora {
namespace {

bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelimiter(char c) {
  switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')':
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

// Every character is unreserved, a sub-delimiter, a complete percent escape or one of `extra`.
bool consistsOf(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
      continue;
    }
    if (isUnreserved(c) || isSubDelimiter(c) || extra.find(c) != std::string_view::npos) continue;
    return false;
  }
  return true;
}

bool isScheme(std::string_view text) {
  if (text.empty() || !isAlpha(text.front())) return false;
  for (char c : text) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool isPort(std::string_view text) {
  for (char c : text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

struct HostAndPort {
  std::string host;
  std::optional<std::string> port;
};

// The host and port of an authority ("user@host:port"), or nothing when the authority is malformed.
std::optional<HostAndPort> hostOf(std::string_view authority) {
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    if (!consistsOf(authority.substr(0, at), ":")) return std::nullopt;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    if (!consistsOf(host.substr(1, close - 1), ":")) return std::nullopt;
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
    }
    host = host.substr(0, close + 1);
  } else {
    const std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (!consistsOf(host, "")) return std::nullopt;
  }
  if (!isPort(port)) return std::nullopt;
  return HostAndPort{std::string(host), port.empty() ? std::nullopt : std::optional<std::string>(port)};
}

}  // namespace

std::optional<UrlComponents> UrlComponents::parse(std::string_view text) {
  // Only the characters a URI may hold; the delimiters are checked part by part below.
  if (!consistsOf(text, ":/?#[]@")) return std::nullopt;

  UrlComponents parts;
  std::string_view rest = text;

  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view fragment = rest.substr(hash + 1);
    if (!consistsOf(fragment, ":@/?")) return std::nullopt;
    parts.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!consistsOf(query, ":@/?")) return std::nullopt;
    parts.query = std::string(query);
    rest = rest.substr(0, question);
  }

  // A scheme is what stands before the first ':' when no '/' comes earlier.
  const std::size_t colon = rest.find(':');
  const std::size_t slash = rest.find('/');
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
    const std::string_view scheme = rest.substr(0, colon);
    if (!isScheme(scheme)) return std::nullopt;  // "a b:c" or ":x" cannot start a relative path either
    parts.scheme = std::string(scheme);
    rest.remove_prefix(colon + 1);
  }

  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const std::size_t end = rest.find('/');
    const std::string_view authority = rest.substr(0, end);
    auto hostAndPort = hostOf(authority);
    if (!hostAndPort) return std::nullopt;
    parts.host = std::move(hostAndPort->host);
    parts.port = std::move(hostAndPort->port);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }

  if (!consistsOf(rest, ":@/")) return std::nullopt;
  parts.path = std::string(rest);
  return parts;
}

}  // namespace zelvora
