// Rules every web-port backend shares: which URLs a view may load, how the arguments of an async
// call are checked and turned into a call expression, and the texts of the port's errors. Pure
// functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/UI/Web/WebTypes.hpp"

namespace zelvora::ui {

// The application name web pins add to the engine's user agent, "Version/<v> Safari/605.1.15":
// there is no browser here to read v from, so v is fixed.
inline constexpr std::string_view kUserAgentBrowserVersion = "18.0";
std::string safariApplicationName();

// Only http and https (any letter case): other schemes (file, chrome, javascript, data, mailto,
// custom handlers) are never loaded by the application itself.
bool isLoadableURL(std::string_view url);

// The arguments of an async call: a JSON object whose keys are JavaScript identifiers, as
// (name, JSON text of the value) pairs in key order; anything else is invalidArguments.
Result<std::vector<std::pair<std::string, std::string>>, WebError> parseCallArguments(std::string_view argumentsJSON);

// "(async function(a, b) {\n<body>\n})(<a>, <b>)": an expression whose value is the call's promise.
Result<std::string, WebError> asyncCallExpression(std::string_view body, std::string_view argumentsJSON);

}  // namespace zelvora::ui
