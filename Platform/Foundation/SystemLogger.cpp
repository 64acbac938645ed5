#include "Platform/Foundation/SystemLogger.hpp"

#include <unistd.h>

#include <cerrno>

#include "Platform/Foundation/LogText.hpp"

namespace zelvora::foundation {

struct SystemLog::Core {
  bool verbose;
  SystemLogSink sink;
};

void writeLineToStandardError(std::string_view line) {
  std::string buffer;
  buffer.reserve(line.size() + 1);
  buffer.append(line);
  buffer.push_back('\n');
  std::size_t written = 0;
  while (written < buffer.size()) {
    const ssize_t n = ::write(STDERR_FILENO, buffer.data() + written, buffer.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a diagnostic line is not worth failing over
    written += static_cast<std::size_t>(n);
  }
}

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
