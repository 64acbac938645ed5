#include "PinCore/SemanticVersion.hpp"

#include <charconv>

#include "PinCore/UnicodeText.hpp"

namespace zelvora {
namespace {

// A non-negative decimal number filling the whole part; a "+" sign is accepted as the number
// reader accepts it, though none survives the cut at "+" before this is reached.
std::optional<std::int64_t> component(std::string_view part) {
  if (part.empty()) return std::nullopt;
  if (part.front() == '+') part.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || value < 0) return std::nullopt;
  return value;
}

std::int64_t componentAt(const std::vector<std::int64_t>& components, std::size_t index) {
  return index < components.size() ? components[index] : 0;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  text = unicode::trimmingWhitespaceAndNewlines(text);
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  text = text.substr(0, text.find_first_of("-+"));
  if (text.empty()) return std::nullopt;

  std::vector<std::int64_t> components;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::optional<std::int64_t> value = component(text.substr(0, dot));
    if (!value) return std::nullopt;
    components.push_back(*value);
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return SemanticVersion(std::move(components));
}

bool SemanticVersion::isAtLeast(std::string_view version, std::string_view minimum) {
  const std::optional<SemanticVersion> parsed = parse(version);
  const std::optional<SemanticVersion> required = parse(minimum);
  return parsed && required && *parsed >= *required;
}

std::strong_ordering operator<=>(const SemanticVersion& left, const SemanticVersion& right) {
  const std::size_t length = std::max(left.components_.size(), right.components_.size());
  for (std::size_t index = 0; index < length; ++index) {
    const std::int64_t a = componentAt(left.components_, index);
    const std::int64_t b = componentAt(right.components_, index);
    if (a != b) return a <=> b;
  }
  return std::strong_ordering::equal;
}

}  // namespace zelvora

std::size_t std::hash<zelvora::SemanticVersion>::operator()(const zelvora::SemanticVersion& version) const noexcept {
  const auto& components = version.components();
  std::size_t count = components.size();
  while (count > 1 && components[count - 1] == 0) --count;
  std::size_t hash = std::hash<std::size_t>{}(count);
  for (std::size_t index = 0; index < count; ++index) hash = hash * 31 + std::hash<std::int64_t>{}(components[index]);
  return hash;
}
