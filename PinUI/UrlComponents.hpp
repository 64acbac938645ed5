// UrlComponents: an address split into its generic parts (scheme, host, path, query, fragment),
// for showing where a web pin comes from. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvora {

struct UrlComponents {
  std::optional<std::string> scheme;
  // Present only when the address has an authority ("//..."); may then be empty ("file:///x").
  // The user information and the port are not part of it; an IP literal keeps its brackets.
  std::optional<std::string> host;
  // The port's digits, present only when the authority names one ("h:8443"; not "h" nor "h:").
  std::optional<std::string> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  // Splits `text` by the generic syntax of a URI reference (scheme ":" "//" authority path "?"
  // query "#" fragment). Nothing when the text cannot be one: a character outside the URI
  // characters (controls, spaces, non-ASCII bytes), a stray '%', a malformed port or IP literal,
  // or a first segment with ':' and no valid scheme. A bare word ("example") and a file path
  // ("/tmp/a.html") parse, as paths: they have no host.
  static std::optional<UrlComponents> parse(std::string_view text);
};

}  // namespace zelvora
