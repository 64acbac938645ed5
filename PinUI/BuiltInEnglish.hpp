// The English string table compiled into the program, so that the interface keeps its words when
// the resource bundle is missing. Built from the bundle's own English table. Any thread.
#pragma once

#include <string_view>

namespace zelvora {

// The table file's JSON text.
std::string_view builtInEnglishTableJson();

}  // namespace zelvora
