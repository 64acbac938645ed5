#include "PinUI/MenuKeyEquivalent.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "PinCore/UnicodeText.hpp"

namespace zelvora {
namespace {

// Letters, marks and numbers: what menus accept as a key equivalent character.
bool isAlphanumeric(char32_t codePoint) {
  const auto category = U_GET_GC_MASK(static_cast<UChar32>(codePoint));
  return (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

std::optional<std::string> menuKeyEquivalent(const Hotkey& hotkey) {
  const HotkeyKey key = hotkey.key();
  const auto* symbol = std::get_if<HotkeyKey::Symbol>(&key.value);
  if (!symbol) return std::nullopt;
  int characters = 0;
  char32_t first = 0;
  unicode::forEachCharacter(symbol->text, [&](std::string_view, char32_t firstCodePoint) {
    if (characters++ == 0) first = firstCodePoint;
  });
  if (characters != 1 || !isAlphanumeric(first)) return std::nullopt;
  std::string lower;
  icu::UnicodeString::fromUTF8(symbol->text).toLower(icu::Locale::getRoot()).toUTF8String(lower);
  return lower;
}

}  // namespace zelvora
