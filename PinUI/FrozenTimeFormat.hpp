// FrozenTimeFormat: the text forms of the times at which a pin was frozen or refreshed. They use
// the fixed "en_US_POSIX" rules (Western digits, 24-hour clock) in every interface language, in
// the time zone given at creation. Main actor (its formatters are made once and reused).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "PinCore/Date.hpp"

namespace zelvora {

class FrozenTimeFormat {
 public:
  // Formats in the system's current time zone.
  FrozenTimeFormat();
  // Formats in the named time zone ("Asia/Shanghai", "UTC"); an unknown name means UTC.
  explicit FrozenTimeFormat(std::string_view timeZoneId);
  ~FrozenTimeFormat();
  FrozenTimeFormat(const FrozenTimeFormat&) = delete;
  FrozenTimeFormat& operator=(const FrozenTimeFormat&) = delete;

  // "MM-dd HH:mm", for example "03-08 00:01".
  std::string full(Date date) const;
  // "HH:mm".
  std::string timeOnly(Date date) const;
  // The time only when `date` lies on the same day as `reference` (the current time), else the
  // full form.
  std::string compact(Date date, Date reference) const;

 private:
  struct Formatters;  // ICU's, kept out of this header
  enum class Form { full, timeOnly, day };

  std::string format(Form form, Date date) const;

  std::unique_ptr<Formatters> formatters_;
  mutable std::mutex lock_;  // an ICU formatter keeps a working calendar while it formats
};

}  // namespace zelvora
