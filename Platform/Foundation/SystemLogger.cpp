#include "Platform/Foundation/SystemLogger.hpp"

#include <unistd.h>

#include "Platform/Foundation/LogText.hpp"
#include "Platform/Base/StandardError.hpp"

namespace zelvora::foundation {

struct SystemLog::Core {
  bool verbose;
  SystemLogSink sink;
};

SystemLog::SystemLog(bool verbose, SystemLogSink sink)
    : core_(std::make_shared<const Core>(
          Core{verbose, sink ? std::move(sink) : SystemLogSink(writeLineToStandardError)})) {}

Logger SystemLog::logger(std::string category) const { return Logger(core_, std::move(category)); }

bool SystemLog::isEnabled() const { return core_->verbose; }

Logger::Logger(std::shared_ptr<const SystemLog::Core> core, std::string category)
    : core_(std::move(core)), category_(std::move(category)) {}

void Logger::log(LogLevel level, std::string_view message) const {
  if (!core_ || !core_->verbose) return;
  std::string line;
  line.reserve(SystemLog::subsystem.size() + category_.size() + message.size() + 16);
  line.append("[").append(SystemLog::subsystem).append(":").append(category_).append("] ");
  line.append(levelName(level)).append(": ").append(foldLineBreaks(message));
  core_->sink(line);
}

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::notice: return "notice";
    case LogLevel::error: return "error";
    case LogLevel::fault: return "fault";
  }
  return "notice";
}

}  // namespace zelvora::foundation
