#include "PinEngine/DeckName.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "PinCore/UnicodeText.hpp"

namespace zelvora {

namespace {

// The bytes left once white space (Unicode's White_Space property, line breaks included) is
// trimmed from both ends. A malformed byte counts as text, so it is never trimmed away.
std::string_view trimmedWhiteSpace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  std::int32_t end = 0;  // just past the last character that is not white space
  bool seenText = false;
  for (std::int32_t offset = 0; offset < length;) {
    const std::int32_t characterStart = offset;
    UChar32 codePoint = 0;
    U8_NEXT(bytes, offset, length, codePoint);
    const bool isWhiteSpace = codePoint >= 0 && u_isUWhiteSpace(codePoint);
    if (isWhiteSpace) continue;
    if (!seenText) start = characterStart;
    seenText = true;
    end = offset;
  }
  if (!seenText) return {};
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace

std::string normalizedDeckName(std::string_view text, std::size_t maximumCharacters) {
  const std::string_view trimmed = trimmedWhiteSpace(text);
  std::string name;
  std::size_t characters = 0;
  unicode::forEachCharacter(trimmed, [&](std::string_view character, char32_t) {
    if (characters++ < maximumCharacters) name.append(character);
  });
  return name;
}

}  // namespace zelvora
