#include "PinUI/TextFormat.hpp"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include <optional>

namespace zelvora {
namespace {

// Far beyond any text of ours; a larger index is a typing slip, not a plan.
constexpr std::size_t kMaximumPosition = 64;

struct Directive {
  std::size_t length = 0;                    // characters from the '%' through the conversion
  std::optional<std::size_t> position;       // 1-based, when written as %n$
  FormatArgumentKind kind = FormatArgumentKind::text;
};

enum class DirectiveError { unknown, badPosition };

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the placeholder that starts with the '%' at `format[start]` (not "%%").
Result<Directive, DirectiveError> readDirective(std::string_view format, std::size_t start) {
  Directive directive;
  std::size_t at = start + 1;
  if (at < format.size() && isDigit(format[at])) {
    std::size_t position = 0;
    while (at < format.size() && isDigit(format[at])) {
      position = std::min(position * 10 + static_cast<std::size_t>(format[at] - '0'), kMaximumPosition + 1);
      ++at;
    }
    if (at >= format.size() || format[at] != '$') {
      return make_unexpected(DirectiveError::unknown);  // a field width: not used by our texts
    }
    if (position == 0 || position > kMaximumPosition) {
      return make_unexpected(DirectiveError::badPosition);
    }
    directive.position = position;
    ++at;
  }
  std::size_t longs = 0;
  while (at < format.size() && format[at] == 'l' && longs < 2) {
    ++longs;
    ++at;
  }
  if (at >= format.size()) {
    return make_unexpected(DirectiveError::unknown);
  }
  const char conversion = format[at];
  if (conversion == '@' && longs == 0) {
    directive.kind = FormatArgumentKind::text;
  } else if (conversion == 'd' || conversion == 'i') {
    directive.kind = FormatArgumentKind::integer;
  } else {
    return make_unexpected(DirectiveError::unknown);
  }
  directive.length = at + 1 - start;
  return directive;
}

// Walks `format`, handing each literal run and each placeholder (with its 0-based argument) to
// the visitors. A faulty directive goes to `onFault`, which says whether to go on.
template <class Literal, class Fill, class Fault>
void walkFormat(std::string_view format, Literal&& onLiteral, Fill&& onPlaceholder, Fault&& onFault) {
  std::size_t nextSequential = 0;
  std::size_t runStart = 0;
  std::size_t at = 0;
  while (at < format.size()) {
    if (format[at] != '%') {
      ++at;
      continue;
    }
    onLiteral(format.substr(runStart, at - runStart));
    if (at + 1 < format.size() && format[at + 1] == '%') {
      onLiteral("%");
      at += 2;
      runStart = at;
      continue;
    }
    const auto directive = readDirective(format, at);
    if (!directive) {
      if (!onFault(directive.error())) {
        return;
      }
      runStart = at;  // the '%' is kept as an ordinary character
      ++at;
      continue;
    }
    const std::size_t argument = directive->position ? *directive->position - 1 : nextSequential++;
    onPlaceholder(Placeholder{argument, directive->kind}, format.substr(at, directive->length));
    at += directive->length;
    runStart = at;
  }
  onLiteral(format.substr(runStart));
}

void appendArgument(std::string& out, const FormatArgument& argument) {
  if (const auto* text = std::get_if<std::string_view>(&argument)) {
    out += *text;
  } else {
    out += std::to_string(std::get<std::int64_t>(argument));
  }
}

// Decodes the code point that starts at `text[at]`, or nothing for a broken sequence.
std::optional<char32_t> codePointAt(std::string_view text, std::size_t at, std::size_t& length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  std::size_t extra = 0;
  char32_t value = 0;
  if (byte < 0x80) {
    length = 1;
    return byte;
  } else if ((byte & 0xE0) == 0xC0) {
    extra = 1;
    value = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    extra = 2;
    value = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    extra = 3;
    value = byte & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + extra >= text.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    value = (value << 6) | (next & 0x3F);
  }
  length = extra + 1;
  return value;
}

bool isSpaceSeparatorOrTab(char32_t c) {
  return c == U'\t' || c == U' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length of the space (as above) that ends at `text[end - 1]`, or 0.
std::size_t trailingSpaceLength(std::string_view text, std::size_t end) {
  std::size_t start = end;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80 && end - start < 3) {
    --start;
  }
  if (start == 0) {
    return 0;
  }
  --start;
  std::size_t length = 0;
  const auto c = codePointAt(text, start, length);
  return c && start + length == end && isSpaceSeparatorOrTab(*c) ? length : 0;
}

}  // namespace

Result<std::vector<Placeholder>, FormatTextError> placeholdersOf(std::string_view format) {
  std::vector<Placeholder> found;
  std::optional<FormatTextError> fault;
  walkFormat(
      format, [](std::string_view) {}, [&](Placeholder placeholder, std::string_view) { found.push_back(placeholder); },
      [&](DirectiveError error) {
        fault = error == DirectiveError::badPosition ? FormatTextError::badPosition : FormatTextError::unknownDirective;
        return false;
      });
  if (fault) {
    return make_unexpected(*fault);
  }
  return found;
}

std::string fillFormat(std::string_view format, std::span<const FormatArgument> arguments) {
  std::string out;
  out.reserve(format.size() + 32);
  walkFormat(
      format, [&](std::string_view literal) { out += literal; },
      [&](Placeholder placeholder, std::string_view written) {
        if (placeholder.argument < arguments.size()) {
          appendArgument(out, arguments[placeholder.argument]);
        } else {
          out += written;
        }
      },
      [](DirectiveError) { return true; });
  return out;
}

std::string_view trimSpaces(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t length = 0;
    const auto c = codePointAt(text, start, length);
    if (!c || !isSpaceSeparatorOrTab(*c)) {
      break;
    }
    start += length;
  }
  std::size_t end = text.size();
  while (end > start) {
    const std::size_t length = trailingSpaceLength(text, end);
    if (length == 0) {
      break;
    }
    end -= length;
  }
  return text.substr(start, end - start);
}

std::string groupedInteger(std::int64_t value, std::string_view localeId) {
  const icu::Locale locale = localeId.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(localeId).c_str());
  UErrorCode status = U_ZERO_ERROR;
  // Aligned grouping: a locale whose rule waits for five digits still groups a four-digit count.
  const auto formatted = icu::number::NumberFormatter::withLocale(locale)
                             .grouping(UNUM_GROUPING_ON_ALIGNED)
                             .formatInt(value, status);
  std::string text;
  if (U_SUCCESS(status)) formatted.toString(status).toUTF8String(text);
  return U_SUCCESS(status) ? text : std::to_string(value);
}

}  // namespace zelvora
