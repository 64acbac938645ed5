// A log that keeps the engine's lines for a test to read. Test thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PinEngine/EngineLog.hpp"

namespace zelvora::testing {

struct RecordedLine {
  foundation::LogLevel level;
  std::string category;
  std::string message;
};

class RecordingLog {
 public:
  EngineLog engineLog() const {
    auto lines = lines_;
    EngineLogSink sink = [lines](foundation::LogLevel level, std::string_view category, std::string_view message) {
      std::lock_guard lock(lines->mutex);
      lines->recorded.push_back(RecordedLine{level, std::string(category), std::string(message)});
    };
    return EngineLog(foundation::SystemLog(false), std::move(sink));
  }

  std::vector<RecordedLine> lines() const {
    std::lock_guard lock(lines_->mutex);
    return lines_->recorded;
  }
  // The messages that contain `part`.
  std::vector<std::string> containing(const std::string& part) const {
    std::vector<std::string> found;
    for (const RecordedLine& line : lines()) {
      if (line.message.find(part) != std::string::npos) found.push_back(line.message);
    }
    return found;
  }

 private:
  struct Lines {
    std::mutex mutex;
    std::vector<RecordedLine> recorded;
  };
  std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

}  // namespace zelvora::testing
