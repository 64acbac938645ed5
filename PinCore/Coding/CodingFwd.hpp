// What a value header needs to declare its stored form without pulling in the JSON library.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <type_traits>

namespace zelvora::coding {
class Reader;
}  // namespace zelvora::coding
