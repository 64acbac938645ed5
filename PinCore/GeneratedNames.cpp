// The rules that recognise identifiers and class names made up by web frameworks. Such names
// change from build to build or render to render, so matching must not rely on them.
#include "PinCore/ElementFingerprint.hpp"
#include "PinCore/UnicodeText.hpp"

#include <array>

namespace zelvora {
namespace {

constexpr std::string_view headlessUIPrefix = "headlessui-";
constexpr std::string_view emberPrefix = "ember";
constexpr std::string_view extGenPrefix = "ext-gen";
constexpr std::string_view yuiPrefix = "yui_";
constexpr std::string_view muiPrefix = "mui-";
constexpr std::array<std::string_view, 5> kGeneratedClassPrefixes{"css-", "emotion-", "jsx-", "sc-", "svelte-"};

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool isLowerLetter(char byte) { return byte >= 'a' && byte <= 'z'; }
bool isASCIILetter(char byte) { return isLowerLetter(byte) || (byte >= 'A' && byte <= 'Z'); }

// The prefix, then a digit right after it.
bool hasPrefixThenDigit(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix) && text.size() > prefix.size() && isDigit(text[prefix.size()]);
}

// ":r" + [0-9a-z]* + ":" anywhere in the text, as React's generated identifiers contain.
bool containsReactIdentifier(std::string_view text) {
  std::size_t start = 0;
  while (start + 1 < text.size()) {
    if (text[start] != ':' || text[start + 1] != 'r') {
      ++start;
      continue;
    }
    std::size_t position = start + 2;
    while (position < text.size() && (isDigit(text[position]) || isLowerLetter(text[position]))) ++position;
    if (position < text.size() && text[position] == ':') return true;
    // Resume where the match broke off: nothing skipped over can start one.
    start = position;
  }
  return false;
}

// A segment of at least five characters holding both a digit and a letter.
struct SegmentScan {
  std::size_t length = 0;
  bool hasDigit = false;
  bool hasLetter = false;

  bool looksGenerated() const { return length >= 5 && hasDigit && hasLetter; }
  void reset() { *this = SegmentScan{}; }
};

bool hasGeneratedSegmentASCII(std::string_view name) {
  SegmentScan segment;
  for (const char byte : name) {
    if (byte == '-' || byte == '_') {
      if (segment.looksGenerated()) return true;
      segment.reset();
      continue;
    }
    ++segment.length;
    segment.hasDigit = segment.hasDigit || isDigit(byte);
    segment.hasLetter = segment.hasLetter || isASCIILetter(byte);
  }
  return segment.looksGenerated();
}

bool hasGeneratedSegmentUnicode(std::string_view name) {
  SegmentScan segment;
  bool found = false;
  unicode::forEachCharacter(name, [&](std::string_view character, char32_t firstCodePoint) {
    if (found) return;
    if (character == "-" || character == "_") {
      found = segment.looksGenerated();
      segment.reset();
      return;
    }
    ++segment.length;
    segment.hasDigit = segment.hasDigit || unicode::hasNumericType(firstCodePoint);
    segment.hasLetter = segment.hasLetter || unicode::isAlphabetic(firstCodePoint);
  });
  return found || segment.looksGenerated();
}

}  // namespace

bool ElementFingerprint::isGeneratedIdentifier(std::string_view identifier) {
  if (identifier.empty()) return false;
  switch (identifier.front()) {
    case ':': return true;
    case 'e':
      if (hasPrefixThenDigit(identifier, emberPrefix) || hasPrefixThenDigit(identifier, extGenPrefix)) return true;
      break;
    case 'h':
      if (identifier.starts_with(headlessUIPrefix)) return true;
      break;
    case 'm':
      if (hasPrefixThenDigit(identifier, muiPrefix)) return true;
      break;
    case 'y':
      if (hasPrefixThenDigit(identifier, yuiPrefix)) return true;
      break;
    default: break;
  }
  return containsReactIdentifier(identifier);
}

bool ElementFingerprint::isGeneratedClassName(std::string_view name) {
  if (name.empty()) return false;
  for (const std::string_view prefix : kGeneratedClassPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  if (name.find('[') != std::string_view::npos) return false;
  return unicode::isASCII(name) ? hasGeneratedSegmentASCII(name) : hasGeneratedSegmentUnicode(name);
}

std::vector<std::string> ElementFingerprint::stableClasses(const std::vector<std::string>& classes) {
  std::vector<std::string> result;
  for (const std::string& name : classes) {
    if (!isGeneratedClassName(name)) result.push_back(name);
  }
  return result;
}

}  // namespace zelvora
