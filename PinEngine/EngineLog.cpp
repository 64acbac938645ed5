#include "PinEngine/EngineLog.hpp"

namespace zelvora {

void EngineLog::log(foundation::LogLevel level, std::string_view category, std::string_view message) const {
  if (sink_) {
    sink_(level, category, message);
    return;
  }
  system_.logger(std::string(category)).log(level, message);
}

}  // namespace zelvora
