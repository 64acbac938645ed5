#include "PinCore/CanonicalText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace zelvora {
namespace {

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

bool isValidUtf8(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    if (lead < 0x80) length = 1;
    else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) length = 4;
    else return false;
    if (index + length > text.size()) return false;
    for (std::size_t offset = 1; offset < length; ++offset) {
      if ((static_cast<unsigned char>(text[index + offset]) & 0xC0) != 0x80) return false;
    }
    index += length;
  }
  return true;
}

}  // namespace

std::string canonicalForm(std::string_view text) {
  // ASCII is its own normal form, and text that is not UTF-8 has none: both stay byte for byte.
  if (isAscii(text) || !isValidUtf8(text)) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const icu::UnicodeString normal = nfc->normalize(source, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string result;
  normal.toUTF8String(result);
  return result;
}

bool canonicallyEqual(std::string_view left, std::string_view right) {
  if (left == right) return true;
  if (isAscii(left) && isAscii(right)) return false;
  return canonicalForm(left) == canonicalForm(right);
}

bool canonicallyEqualOptionals(const std::optional<std::string>& left, const std::optional<std::string>& right) {
  if (left.has_value() != right.has_value()) return false;
  return !left || canonicallyEqual(*left, *right);
}

bool canonicallyEqualLists(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (!canonicallyEqual(left[index], right[index])) return false;
  }
  return true;
}

bool canonicallyEqualOptionalLists(const std::optional<std::vector<std::string>>& left,
                                   const std::optional<std::vector<std::string>>& right) {
  if (left.has_value() != right.has_value()) return false;
  return !left || canonicallyEqualLists(*left, *right);
}

bool canonicallyEqualMaps(const std::map<std::string, std::string>& left, const std::map<std::string, std::string>& right) {
  if (left.size() != right.size()) return false;
  if (left == right) return true;
  const auto canonicalMap = [](const std::map<std::string, std::string>& map) {
    std::map<std::string, std::string> canonical;
    for (const auto& [key, value] : map) canonical.emplace(canonicalForm(key), canonicalForm(value));
    return canonical;
  };
  const auto canonicalLeft = canonicalMap(left);
  const auto canonicalRight = canonicalMap(right);
  // Two keys of one map that are the same text leave it shorter: it then equals no map of the size.
  return canonicalLeft.size() == left.size() && canonicalLeft == canonicalRight;
}

bool hasCanonicalPrefix(std::string_view text, std::string_view prefix) {
  if (isAscii(text) && isAscii(prefix)) return text.substr(0, prefix.size()) == prefix;
  const std::string canonicalText = canonicalForm(text);
  const std::string canonicalPrefix = canonicalForm(prefix);
  return std::string_view(canonicalText).substr(0, canonicalPrefix.size()) == canonicalPrefix;
}

}  // namespace zelvora
