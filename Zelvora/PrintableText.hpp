// printableText: text from outside (an argument, an environment variable) made safe to show inside
// double quotes on one line of a terminal: control characters (C0, DEL and C1), quotes,
// backslashes and bytes that are no UTF-8 become \xHH escapes, one a byte; everything else, UTF-8
// included, is kept. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace zelvora {

std::string printableText(std::string_view text);

}  // namespace zelvora
