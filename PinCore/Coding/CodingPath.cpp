#include "PinCore/Coding/CodingPath.hpp"

namespace zelvora {

CodingPath CodingPath::appending(CodingKey key) const {
  CodingPath result = *this;
  result.keys.push_back(std::move(key));
  return result;
}

std::string CodingPath::text() const {
  std::string result;
  for (const CodingKey& key : keys) {
    if (const auto* name = std::get_if<std::string>(&key)) {
      if (!result.empty()) result += '.';
      result += *name;
    } else {
      result += '[' + std::to_string(std::get<std::size_t>(key)) + ']';
    }
  }
  return result;
}

}  // namespace zelvora
