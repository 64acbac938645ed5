#include "PinCore/Coding/JSONNesting.hpp"

namespace zelvora::coding {

bool nestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char byte : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (byte == '\\') {
        escaped = true;
      } else if (byte == '"') {
        inString = false;
      }
      continue;
    }
    if (byte == '"') {
      inString = true;
    } else if (byte == '[' || byte == '{') {
      if (++depth > limit) return false;
    } else if (byte == ']' || byte == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace zelvora::coding
