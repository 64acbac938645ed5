#include "Zelvora/LogTimestampFormatter.hpp"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>

#include "Platform/Base/Check.hpp"

namespace zelvora {
namespace {

constexpr double referenceDateSince1970 = static_cast<double>(runtime::kUnixSecondsAtWallEpoch);

}  // namespace

struct LogTimestampFormatter::Impl {
  std::unique_ptr<icu::SimpleDateFormat> format;
};

LogTimestampFormatter::LogTimestampFormatter(std::string_view pattern, std::string_view timeZoneID)
    : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->format = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
      icu::Locale("en_US_POSIX"), status);
  ZELVORA_CHECK(U_SUCCESS(status), "the date pattern and the POSIX locale come with ICU");
  icu::TimeZone* zone = timeZoneID.empty()
                            ? icu::TimeZone::createDefault()
                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
                                  icu::StringPiece(timeZoneID.data(), static_cast<int32_t>(timeZoneID.size()))));
  impl_->format->adoptTimeZone(zone);
}

LogTimestampFormatter::~LogTimestampFormatter() = default;

std::string LogTimestampFormatter::format(runtime::WallTime moment) const {
  // ICU counts milliseconds since 1970. Whole microseconds first, so that binary noise such as
  // .123 arriving as .12299999 cannot step back a millisecond; then the fraction is cut.
  const double microseconds = std::round((moment.time_since_epoch().count() + referenceDateSince1970) * 1e6);
  const UDate milliseconds = std::floor(microseconds / 1000.0);
  icu::UnicodeString text;
  impl_->format->format(milliseconds, text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace zelvora
