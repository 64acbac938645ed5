#include "Platform/Base/StandardError.hpp"

#include <string>

#include <unistd.h>

#include "Platform/Base/SystemCalls.hpp"

namespace zelvora {

void writeLineToStandardError(std::string_view line) {
  std::string buffer;
  buffer.reserve(line.size() + 1);
  buffer.append(line);
  buffer.push_back('\n');
  writeAll(STDERR_FILENO, buffer);  // a diagnostic line is not worth failing over
}

}  // namespace zelvora
