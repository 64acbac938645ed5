#include "Platform/UI/Web/WebPortRules.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "Platform/UI/Web/WebView.hpp"
#include "Platform/UI/Model/View.hpp"

namespace zelvora::ui {
namespace {

bool isIdentifier(std::string_view name) {
  static constexpr std::string_view reserved[] = {
      "arguments", "await", "break", "case", "catch", "class", "const", "continue", "debugger", "default",
      "delete", "do", "else", "enum", "eval", "export", "extends", "false", "finally", "for", "function", "if",
      "implements", "import", "in", "instanceof", "interface", "let", "new", "null", "package", "private",
      "protected", "public", "return", "static", "super", "switch", "this", "throw", "true", "try", "typeof",
      "var", "void", "while", "with", "yield"};
  if (name.empty()) return false;
  auto isStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  if (!isStart(name.front())) return false;
  if (!std::all_of(name.begin(), name.end(),
                   [&](char c) { return isStart(c) || std::isdigit(static_cast<unsigned char>(c)); })) {
    return false;
  }
  return std::find(std::begin(reserved), std::end(reserved), name) == std::end(reserved);
}

}  // namespace

std::string safariApplicationName() {
  return "Version/" + std::string(kUserAgentBrowserVersion) + " Safari/605.1.15";
}

bool isLoadableURL(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return (scheme == "http" || scheme == "https") && url.substr(colon + 1).starts_with("//");
}

Result<std::vector<std::pair<std::string, std::string>>, WebError> parseCallArguments(std::string_view argumentsJSON) {
  const auto arguments = nlohmann::json::parse(argumentsJSON, nullptr, false);
  if (arguments.is_discarded() || !arguments.is_object()) return make_unexpected(WebError::invalidArguments);
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& [name, value] : arguments.items()) {
    if (!isIdentifier(name)) return make_unexpected(WebError::invalidArguments);
    named.emplace_back(name, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  return named;
}

Result<std::string, WebError> asyncCallExpression(std::string_view body, std::string_view argumentsJSON) {
  auto named = parseCallArguments(argumentsJSON);
  if (!named) return make_unexpected(named.error());
  std::string parameters;
  std::string values;
  for (const auto& [name, value] : *named) {
    if (!parameters.empty()) {
      parameters += ", ";
      values += ", ";
    }
    parameters += name;
    values += value;
  }
  return "(async function(" + parameters + ") {\n" + std::string(body) + "\n})(" + values + ")";
}

std::string_view describe(WebError error) {
  switch (error) {
    case WebError::schemeRefused: return "only http and https URLs are loaded";
    case WebError::invalidArguments: return "the call's arguments are not an object of names";
    case WebError::scriptFailed: return "the script failed";
    case WebError::navigatedAway: return "the page navigated away";
    case WebError::processTerminated: return "the page's content process ended";
    case WebError::viewClosed: return "the web view was closed";
    case WebError::storeInUse: return "the data store is in use";
    case WebError::storeFailed: return "the data store could not be written";
  }
  return "unknown web error";
}

std::uint64_t generationOf(const WebViewEvent& event) {
  return std::visit([](const auto& value) { return value.generation; }, event);
}

Rect WebView::frame() const { return view()->frame(); }
void WebView::setFrame(const Rect& frame) { view()->setFrame(frame); }
double WebView::alpha() const { return view()->alphaValue(); }
void WebView::setAlpha(double alpha) { view()->setAlphaValue(alpha); }

}  // namespace zelvora::ui
