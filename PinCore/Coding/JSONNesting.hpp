// Whether JSON text nests no deeper than a limit, found in one pass over the bracket depth outside
// strings, before a recursive parser ever sees it. For valid JSON that is the nesting depth; text
// that is no JSON fails its parse anyway, whatever this answers. Pure; any thread.
#pragma once

#include <string_view>

namespace zelvora::coding {

bool nestingWithin(std::string_view text, int limit);

}  // namespace zelvora::coding
