// LogTimestampFormatter: formats wall-clock moments with a fixed date pattern in the POSIX locale
// (ASCII digits, Gregorian calendar, 24-hour clock whatever the user's settings), in the time zone
// taken once when the formatter is made. Not thread-safe: one owner (the log queue) uses it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Runtime/Clocks.hpp"

namespace zelvora {

class LogTimestampFormatter {
 public:
  // An empty time zone identifier means the system's current time zone.
  explicit LogTimestampFormatter(std::string_view pattern, std::string_view timeZoneID = {});
  ~LogTimestampFormatter();
  LogTimestampFormatter(const LogTimestampFormatter&) = delete;
  LogTimestampFormatter& operator=(const LogTimestampFormatter&) = delete;

  std::string format(runtime::WallTime moment) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelvora
