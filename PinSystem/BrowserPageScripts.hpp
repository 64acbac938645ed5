// The two scripts that run inside a browser tab: one names the element under a viewport rectangle
// with a CSS selector unique in the page, the other measures where the element of a selector lies
// now. Each is a function expression; the caller appends the call's arguments. Pure text.
#pragma once

#include <string_view>

namespace zelvora::browser_page_scripts {

// Called with (fx, fy, fw, fh): the target's centre and size as fractions of the viewport. Answers
// the JSON text {"selector", "url"} (the page address without its fragment), or "{}".
extern const std::string_view locator;

// Called with (selector, url) as JSON string literals. Answers {"x", "y", "w", "h"} as fractions
// of the viewport, or "{}" when the page is now at another address or the selector finds nothing.
extern const std::string_view viewportRect;

}  // namespace zelvora::browser_page_scripts
