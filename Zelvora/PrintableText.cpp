#include "Zelvora/PrintableText.hpp"

#include <cstdio>
#include <utility>

namespace zelvora {

namespace {

void appendEscaped(std::string& shown, std::string_view bytes) {
  for (const char c : bytes) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    shown += escaped;
  }
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `text`, and its code point; a
// length of 0 when the bytes there are no UTF-8 (stray, overlong, surrogate or past U+10FFFF).
std::pair<std::size_t, char32_t> utf8Character(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t index = 1; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (!isContinuation(byte)) return {0, 0};
    point = (point << 6) | (byte & 0x3F);
  }
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
  return {length, point};
}

// C0 and C1 controls, DEL, and the characters that would end or escape the quoted text.
bool mustEscape(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == '"' || point == '\\';
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    auto [length, point] = byte < 0x80 ? std::pair<std::size_t, char32_t>{1, byte} : utf8Character(text);
    if (length == 0) {
      // A byte that starts no UTF-8 character is shown escaped, alone.
      appendEscaped(shown, text.substr(0, 1));
      text.remove_prefix(1);
      continue;
    }
    const auto character = text.substr(0, length);
    if (mustEscape(point)) {
      appendEscaped(shown, character);
    } else {
      shown += character;
    }
    text.remove_prefix(length);
  }
  return shown;
}

}  // namespace zelvora
