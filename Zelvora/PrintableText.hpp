// printableText: text from outside (an argument, an environment variable) made safe to show inside
// double quotes on one line of a terminal: control characters, quotes and backslashes become
// \xHH escapes; everything else, UTF-8 included, is kept. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace zelvora {

std::string printableText(std::string_view text);

}  // namespace zelvora
