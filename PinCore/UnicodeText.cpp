#include "PinCore/UnicodeText.hpp"

#include "PinCore/CanonicalText.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

namespace zelvora::unicode {

bool isASCII(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

bool isCanonical(std::string_view text) { return isASCII(text) || canonicalForm(text) == text; }

bool isWhitespaceOrNewline(char32_t codePoint) {
  if ((codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85) return true;
  const auto category = u_charType(static_cast<UChar32>(codePoint));
  return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

std::string_view trimmingWhitespaceAndNewlines(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 codePoint = 0;
    U8_NEXT(bytes, next, length, codePoint);
    if (codePoint < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(codePoint))) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 codePoint = 0;
    U8_PREV(bytes, start, previous, codePoint);
    if (codePoint < 0 || !isWhitespaceOrNewline(static_cast<char32_t>(codePoint))) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool isAlphabetic(char32_t codePoint) { return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC); }

bool hasNumericType(char32_t codePoint) {
  return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

namespace detail {

void forEachCharacter(std::string_view text, void* context,
                      void (*callback)(void* context, std::string_view character, char32_t firstCodePoint)) {
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !characters) return;
  characters->setText(source);
  int32_t start = characters->first();
  for (int32_t end = characters->next(); end != icu::BreakIterator::DONE; start = end, end = characters->next()) {
    std::string character;
    source.tempSubStringBetween(start, end).toUTF8String(character);
    callback(context, character, static_cast<char32_t>(source.char32At(start)));
  }
}

}  // namespace detail
}  // namespace zelvora::unicode
