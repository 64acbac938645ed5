// The character facts that the generated-name rules and class matching need: user-perceived
// characters, Unicode properties and whether text is already in canonical form (comparison itself
// is in CanonicalText.hpp). Texts are UTF-8. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace zelvora::unicode {

bool isASCII(std::string_view text);

// Whether the text is already in its canonical composed form (cheap for ASCII).
bool isCanonical(std::string_view text);

// Walks the user-perceived characters (grapheme clusters) of a text. For each one the visitor
// gets the character's bytes and its first code point.
template <class Visitor>
void forEachCharacter(std::string_view text, Visitor&& visitor);

// White space and line breaks as Unicode counts them: the space, line and paragraph separators
// (U+0020, U+00A0, U+3000, U+2028, U+2029, ...), the controls U+0009 to U+000D, and U+0085.
bool isWhitespaceOrNewline(char32_t codePoint);
// The text without the white space and line breaks at both ends; bytes that are not UTF-8 stop
// the trim where they stand.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text);

// Unicode properties of a code point.
bool isAlphabetic(char32_t codePoint);
bool hasNumericType(char32_t codePoint);

namespace detail {
// Calls back once per grapheme cluster with its byte range and first code point.
void forEachCharacter(std::string_view text, void* context,
                      void (*callback)(void* context, std::string_view character, char32_t firstCodePoint));
}  // namespace detail

template <class Visitor>
void forEachCharacter(std::string_view text, Visitor&& visitor) {
  detail::forEachCharacter(text, &visitor, [](void* context, std::string_view character, char32_t firstCodePoint) {
    (*static_cast<std::remove_reference_t<Visitor>*>(context))(character, firstCodePoint);
  });
}

}  // namespace zelvora::unicode
