#include "PinUI/FrozenTimeFormat.hpp"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <optional>

#include "Platform/Base/Check.hpp"

namespace zelvora {
namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const char* pattern, const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern, "UTF-8"),
                                                           icu::Locale("en_US_POSIX"), status);
  ZELVORA_CHECK(U_SUCCESS(status), "ICU cannot make a date formatter for a fixed pattern");
  formatter->setTimeZone(zone);
  return formatter;
}

std::unique_ptr<icu::TimeZone> makeTimeZone(std::optional<std::string_view> timeZoneId) {
  if (!timeZoneId) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
  }
  const icu::StringPiece id(timeZoneId->data(), static_cast<int32_t>(timeZoneId->size()));
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

}  // namespace

struct FrozenTimeFormat::Formatters {
  explicit Formatters(const icu::TimeZone& zone)
      : full(makeFormatter("MM-dd HH:mm", zone)),
        timeOnly(makeFormatter("HH:mm", zone)),
        day(makeFormatter("yyyy-MM-dd", zone)) {}

  std::unique_ptr<icu::SimpleDateFormat> full;
  std::unique_ptr<icu::SimpleDateFormat> timeOnly;
  std::unique_ptr<icu::SimpleDateFormat> day;  // only to tell whether two dates share a day
};

FrozenTimeFormat::FrozenTimeFormat() : formatters_(std::make_unique<Formatters>(*makeTimeZone(std::nullopt))) {}

FrozenTimeFormat::FrozenTimeFormat(std::string_view timeZoneId)
    : formatters_(std::make_unique<Formatters>(*makeTimeZone(timeZoneId))) {}

FrozenTimeFormat::~FrozenTimeFormat() = default;

std::string FrozenTimeFormat::full(Date date) const { return format(Form::full, date); }

std::string FrozenTimeFormat::timeOnly(Date date) const { return format(Form::timeOnly, date); }

std::string FrozenTimeFormat::compact(Date date, Date reference) const {
  const bool sameDay = format(Form::day, date) == format(Form::day, reference);
  return sameDay ? timeOnly(date) : full(date);
}

std::string FrozenTimeFormat::format(Form form, Date date) const {
  const icu::SimpleDateFormat& formatter = form == Form::full       ? *formatters_->full
                                           : form == Form::timeOnly ? *formatters_->timeOnly
                                                                    : *formatters_->day;
  const UDate milliseconds = date.secondsSince1970() * 1000.0;
  icu::UnicodeString text;
  {
    std::lock_guard guard(lock_);
    formatter.format(milliseconds, text);
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace zelvora
