#include "PinCore/UnicodeText.hpp"

#include "PinCore/CanonicalText.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace zelvora::unicode {

bool isASCII(std::string_view text) {
  for (const char byte : text) {
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
  }
  return true;
}

bool isCanonical(std::string_view text) { return isASCII(text) || canonicalForm(text) == text; }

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
