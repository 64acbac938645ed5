#include "PinEngine/TextAnchoring.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Platform/Base/Check.hpp"

namespace zelvora {
namespace {

// Lines whose left edges are closer than this stand in the same column.
constexpr double kColumnTolerance = 40;

// Marks that end a sentence; one of them alone at the end is part of the line.
constexpr std::array<UChar32, 3> kSentenceMarks = {0x002E, 0x00B7, 0x3002};
// Marks of an ellipsis: the recogniser shows a cut-off line with one of these at its end.
constexpr std::array<UChar32, 6> kEllipsisMarks = {0x002E, 0x00B7, 0x3002, 0x2026, 0x22EF, 0x2025};

bool isOneOf(UChar32 c, const auto& set) { return std::find(set.begin(), set.end(), c) != set.end(); }

// Texts that change by themselves (clocks, dates, counters, codes) and never serve as anchors.
constexpr std::array<const char*, 10> kVolatilePatterns = {
    R"(^\d{1,2}:\d{2}(:\d{2})?$)",    R"(^\d{1,4}[/\-.年]\d{1,2}([/\-.月]\d{1,2})?日?$)",
    R"(^(昨天|前天|今天|星期.|周.))", R"(^\[\d+条\])",
    R"(^[\d\s.,:%+\-¥$]+$)",          R"([+-]?\d+(\.\d+)?%)",
    R"((?<!\d)\d{1,2}:\d{2}(?!\d))",  R"(\d{1,2}月\d{1,2}日)",
    R"(^[0-9A-Fa-f]{6,}$)",           R"(^(?=.*\d)(?=.*[A-Za-z])[A-Za-z0-9]{6,}$)",
};

// The compiled patterns. A compiled ICU pattern is immutable and may be shared between threads; each
// search makes its own matcher.
class VolatilePatterns {
 public:
  VolatilePatterns() {
    for (const char* source : kVolatilePatterns) {
      UErrorCode status = U_ZERO_ERROR;
      UParseError parseError;
      std::unique_ptr<icu::RegexPattern> pattern(
          icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, parseError, status));
      ZELVORA_CHECK(U_SUCCESS(status) && pattern, "a volatile-text pattern does not compile");
      patterns_.push_back(std::move(pattern));
    }
  }

  bool matchAnywhere(const icu::UnicodeString& text) const {
    for (const auto& pattern : patterns_) {
      UErrorCode status = U_ZERO_ERROR;
      std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
      if (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::unique_ptr<icu::RegexPattern>> patterns_;
};

const VolatilePatterns& volatilePatterns() {
  static const VolatilePatterns patterns;
  return patterns;
}

const icu::Normalizer2& nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  ZELVORA_CHECK(U_SUCCESS(status) && normalizer != nullptr, "ICU has no NFC normaliser");
  return *normalizer;
}

icu::UnicodeString normalized(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString result = nfc().normalize(text, status);
  return U_SUCCESS(status) ? result : text;
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

// A text in composed normal form with its character (grapheme cluster) boundaries.
struct Characters {
  icu::UnicodeString text;
  std::vector<int32_t> bounds;  // one more than the character count: 0, ..., text.length()

  int32_t count() const { return static_cast<int32_t>(bounds.size()) - 1; }
  bool sameCharacter(int32_t i, const Characters& other, int32_t j) const {
    return text.compare(bounds[i], bounds[i + 1] - bounds[i], other.text, other.bounds[j],
                        other.bounds[j + 1] - other.bounds[j]) == 0;
  }
};

// Splits texts into characters; one break iterator serves every text of one operation.
class CharacterSplitter {
 public:
  CharacterSplitter() {
    UErrorCode status = U_ZERO_ERROR;
    iterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    ZELVORA_CHECK(U_SUCCESS(status) && iterator_, "ICU has no character break iterator");
  }

  Characters split(icu::UnicodeString text) {
    Characters result{std::move(text), {0}};
    iterator_->setText(result.text);
    iterator_->first();
    for (int32_t end = iterator_->next(); end != icu::BreakIterator::DONE; end = iterator_->next()) {
      result.bounds.push_back(end);
    }
    return result;
  }

  int32_t count(const icu::UnicodeString& text) { return split(text).count(); }

 private:
  std::unique_ptr<icu::BreakIterator> iterator_;
};

struct Parsed {
  Characters core;
  bool truncated = false;
};

Parsed parseText(std::string_view text, CharacterSplitter& splitter) {
  icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  lowered.toLower(icu::Locale::getRoot());
  icu::UnicodeString compact;
  for (int32_t i = 0; i < lowered.length();) {
    const UChar32 c = lowered.char32At(i);
    if (!u_isUWhiteSpace(c)) {
      compact.append(c);
    }
    i = lowered.moveIndex32(i, 1);
  }
  compact = normalized(compact);

  int32_t runStart = compact.length();
  int32_t runLength = 0;
  UChar32 lastMark = 0;
  while (runStart > 0) {
    const int32_t previous = compact.moveIndex32(runStart, -1);
    const UChar32 c = compact.char32At(previous);
    if (!isOneOf(c, kEllipsisMarks)) {
      break;
    }
    if (runLength == 0) {
      lastMark = c;
    }
    runStart = previous;
    ++runLength;
  }
  const bool truncated = runLength >= 2 || (runLength == 1 && !isOneOf(lastMark, kSentenceMarks));
  if (truncated) {
    compact.truncate(runStart);
  }
  return Parsed{splitter.split(std::move(compact)), truncated};
}

double similarityOf(const Characters& a, const Characters& b) {
  const int32_t n = a.count();
  const int32_t m = b.count();
  const int32_t longer = std::max(n, m);
  if (longer == 0) {
    return 1;
  }
  std::vector<int32_t> above(static_cast<std::size_t>(m) + 1);
  std::vector<int32_t> current(static_cast<std::size_t>(m) + 1);
  for (int32_t j = 0; j <= m; ++j) {
    above[j] = j;
  }
  for (int32_t i = 1; i <= n; ++i) {
    current[0] = i;
    for (int32_t j = 1; j <= m; ++j) {
      const int32_t substitution = above[j - 1] + (a.sameCharacter(i - 1, b, j - 1) ? 0 : 1);
      current[j] = std::min({above[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(above, current);
  }
  return 1.0 - static_cast<double>(above[m]) / static_cast<double>(longer);
}

bool matchesParsed(const Parsed& candidate, const Parsed& anchor) {
  const Characters& c = candidate.core;
  const Characters& a = anchor.core;
  if (c.count() == 0 || a.count() == 0) {
    return false;
  }
  if (candidate.truncated || anchor.truncated) {
    if (std::min(c.count(), a.count()) < 2) {
      return false;
    }
    return c.text.startsWith(a.text) || a.text.startsWith(c.text);
  }
  if (c.text.indexOf(a.text) >= 0) {
    return true;
  }
  if (a.count() >= 4 && a.text.indexOf(c.text) >= 0 &&
      static_cast<double>(c.count()) / static_cast<double>(a.count()) >= 0.7) {
    return true;
  }
  return c.count() >= 8 && a.count() >= 8 && similarityOf(c, a) >= 0.75;
}

bool isSpaceOrTab(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

icu::UnicodeString trimmedSpacesAndTabs(const icu::UnicodeString& text) {
  int32_t start = 0;
  int32_t end = text.length();
  while (start < end && isSpaceOrTab(text.char32At(start))) {
    start = text.moveIndex32(start, 1);
  }
  while (end > start) {
    const int32_t previous = text.moveIndex32(end, -1);
    if (!isSpaceOrTab(text.char32At(previous))) {
      break;
    }
    end = previous;
  }
  return icu::UnicodeString(text, start, end - start);
}

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

bool sameColumn(const Rect& a, const Rect& b) { return std::abs(a.minX() - b.minX()) < kColumnTolerance; }

}  // namespace

TextAnchoring::ParsedText TextAnchoring::parse(std::string_view text) {
  CharacterSplitter splitter;
  Parsed parsed = parseText(text, splitter);
  return ParsedText{toUtf8(parsed.core.text), parsed.truncated};
}

double TextAnchoring::similarity(std::string_view a, std::string_view b) {
  CharacterSplitter splitter;
  return similarityOf(splitter.split(normalized(fromUtf8(a))), splitter.split(normalized(fromUtf8(b))));
}

bool TextAnchoring::matches(std::string_view candidate, std::string_view anchor) {
  CharacterSplitter splitter;
  return matchesParsed(parseText(candidate, splitter), parseText(anchor, splitter));
}

std::optional<TextAnchor> TextAnchoring::pick(const std::vector<RecognizedText>& lines, const Rect& region) {
  CharacterSplitter splitter;
  std::vector<Parsed> parsed;
  parsed.reserve(lines.size());
  for (const auto& line : lines) {
    parsed.push_back(parseText(line.text, splitter));
  }
  const Rect allowed = region.insetBy(-2, -2);

  auto isCandidate = [&](std::size_t index) {
    const RecognizedText& line = lines[index];
    if (!allowed.contains(line.rect)) {
      return false;
    }
    const icu::UnicodeString trimmed = trimmedSpacesAndTabs(fromUtf8(line.text));
    if (splitter.count(trimmed) < 2 || volatilePatterns().matchAnywhere(trimmed)) {
      return false;
    }
    int sameLines = 0;
    for (std::size_t other = 0; other < lines.size(); ++other) {
      if (sameColumn(lines[other].rect, line.rect) && matchesParsed(parsed[other], parsed[index])) {
        ++sameLines;
      }
    }
    return sameLines == 1;
  };
  auto score = [&](std::size_t index) {
    const RecognizedText& line = lines[index];
    const double n = splitter.count(fromUtf8(line.text));
    return 0.3 * std::min(n, 20.0) + 2.5 * line.rect.height() - 0.25 * (line.rect.minY() - region.minY()) -
           0.5 * std::max(n - 40, 0.0) - (parsed[index].truncated ? 4.0 : 0.0);
  };

  std::optional<std::size_t> best;
  double bestScore = 0;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (!isCandidate(index)) {
      continue;
    }
    const double candidateScore = score(index);
    if (!best || candidateScore > bestScore) {
      best = index;
      bestScore = candidateScore;
    }
  }
  if (!best) {
    return std::nullopt;
  }
  return TextAnchor{lines[*best].text, lines[*best].rect};
}

std::optional<Rect> TextAnchoring::locate(const TextAnchor& anchor, const Rect& lastRect,
                                          const std::vector<RecognizedText>& lines) {
  CharacterSplitter splitter;
  const Parsed wanted = parseText(anchor.text, splitter);
  std::vector<const RecognizedText*> exact;
  std::vector<const RecognizedText*> similar;
  for (const auto& line : lines) {
    if (!sameColumn(line.rect, lastRect)) {
      continue;
    }
    const Parsed parsed = parseText(line.text, splitter);
    if (parsed.truncated == wanted.truncated && parsed.core.text == wanted.core.text) {
      exact.push_back(&line);
    } else if (matchesParsed(parsed, wanted)) {
      similar.push_back(&line);
    }
  }
  const auto& found = exact.empty() ? similar : exact;
  const RecognizedText* nearest = nullptr;
  for (const RecognizedText* line : found) {
    if (nearest == nullptr ||
        std::abs(line->rect.minY() - lastRect.minY()) < std::abs(nearest->rect.minY() - lastRect.minY())) {
      nearest = line;
    }
  }
  if (nearest == nullptr) {
    return std::nullopt;
  }
  return nearest->rect;
}

std::vector<std::string> TextAnchoring::texts(const Rect& rect, const std::vector<RecognizedText>& lines) {
  std::vector<const RecognizedText*> inside;
  for (const auto& line : lines) {
    if (rect.contains(Point{line.rect.midX(), line.rect.midY()})) {
      inside.push_back(&line);
    }
  }
  std::stable_sort(inside.begin(), inside.end(), [](const RecognizedText* a, const RecognizedText* b) {
    if (a->rect.minY() != b->rect.minY()) {
      return a->rect.minY() < b->rect.minY();
    }
    return a->rect.minX() < b->rect.minX();
  });
  CharacterSplitter splitter;
  std::vector<std::string> cores;
  cores.reserve(inside.size());
  for (const RecognizedText* line : inside) {
    cores.push_back(toUtf8(parseText(line->text, splitter).core.text));
  }
  return cores;
}

bool TextAnchoring::sameContent(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  auto joined = [](const std::vector<std::string>& parts) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) {
        result += '\n';
      }
      result += parts[i];
    }
    return result;
  };
  const std::string left = joined(a);
  const std::string right = joined(b);
  if (left == right) {
    return true;
  }
  if (left.empty() || right.empty()) {
    return false;
  }
  return similarity(left, right) >= 0.9;
}

}  // namespace zelvora
