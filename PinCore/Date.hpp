// Date: a point in time as seconds (with fraction) since 2001-01-01 00:00:00 UTC, the reference
// of every stored date; earlier times are negative. Stored as that bare number. Plain value, any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"

#include <compare>

namespace zelvora {

struct Date {
  // Seconds from 1970-01-01 00:00:00 UTC to the reference date.
  static constexpr double kSecondsFrom1970ToReference = 978307200;

  double secondsSinceReferenceDate = 0;

  static constexpr Date fromSecondsSince1970(double seconds) { return Date{seconds - kSecondsFrom1970ToReference}; }
  constexpr double secondsSince1970() const { return secondsSinceReferenceDate + kSecondsFrom1970ToReference; }
  constexpr Date addingSeconds(double seconds) const { return Date{secondsSinceReferenceDate + seconds}; }

  friend auto operator<=>(const Date&, const Date&) = default;
};

void to_json(nlohmann::json& json, const Date& date);
Date decodeValue(const coding::Reader& reader, std::type_identity<Date>);

}  // namespace zelvora
