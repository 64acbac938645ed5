// The names of the symbols the interface shows, as the interface names them: the set a symbol
// catalogue must know. Any thread.
#pragma once

#include <string>
#include <vector>

namespace zelvora {

const std::vector<std::string>& pinSymbolNames();

}  // namespace zelvora
