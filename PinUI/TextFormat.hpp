// Filling format texts of the string tables with their arguments, reading which placeholders a
// format text holds, and integers written with a locale's grouping. Pure functions; any thread.
//
// A format text uses printf-style placeholders: %@ takes a text argument and %lld (also %ld, %d,
// %i and their l/ll forms) an integer argument, each optionally positional (%2$@), so that a
// translation can put the arguments in another order; %% is a percent sign.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/Base/Result.hpp"

namespace zelvora {

enum class FormatArgumentKind { text, integer };

// One argument of a format text: a text fills %@, an integer fills %lld.
using FormatArgument = std::variant<std::string_view, std::int64_t>;

// One placeholder of a format text: which argument (0-based) it shows, and as what kind.
struct Placeholder {
  std::size_t argument = 0;
  FormatArgumentKind kind = FormatArgumentKind::text;

  friend bool operator==(const Placeholder&, const Placeholder&) = default;
};

enum class FormatTextError {
  // A percent sign that starts no placeholder this reader knows (a lone "%" or "%s", say).
  unknownDirective,
  // A positional index of 0 or one too large to be meant.
  badPosition,
};

// Every placeholder of `format`, in the order they stand.
Result<std::vector<Placeholder>, FormatTextError> placeholdersOf(std::string_view format);

// `format` with each placeholder replaced by its argument. A text argument in an integer
// placeholder (or the reverse) is shown as what it is; a placeholder without an argument and an
// unknown directive are left as written, so a faulty translation shows rather than crashes.
std::string fillFormat(std::string_view format, std::span<const FormatArgument> arguments);

// `value` as an integer in the locale's digits, with its grouping separator in every group of four
// digits or more (12345 is "12,345" in "en_US" and "12.345" in "de_DE"). `localeId` is an ICU
// locale id; empty means the user's own, as the process environment sets it.
std::string groupedInteger(std::int64_t value, std::string_view localeId = {});

// `text` without leading and trailing tabs and space separators (U+0020, U+00A0, U+3000, ...);
// line breaks stay.
std::string_view trimSpaces(std::string_view text);

}  // namespace zelvora
