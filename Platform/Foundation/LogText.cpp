#include "Platform/Foundation/LogText.hpp"

namespace zelvora::foundation {

std::string foldLineBreaks(std::string_view message) {
  std::string folded;
  folded.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
      folded.push_back(' ');
      ++i;  // the pair is one break, so it becomes one blank
    } else if (c == '\r' || c == '\n') {
      folded.push_back(' ');
    } else {
      folded.push_back(c);
    }
  }
  return folded;
}

}  // namespace zelvora::foundation
