// SemanticVersion: a dotted version number such as an extension reports ("v1.2.3-beta"), parsed
// leniently at the edges and compared component by component, missing components counting as 0
// (1.2 == 1.2.0, 1.2 < 1.10). Plain value; any thread.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace zelvora {

class SemanticVersion {
 public:
  explicit SemanticVersion(std::vector<std::int64_t> components) : components_(std::move(components)) {}

  // Trims white space, drops one leading "v" or "V" and anything from the first "-" or "+", then
  // reads dot-separated non-negative decimal numbers; nothing when any part is empty or no number.
  static std::optional<SemanticVersion> parse(std::string_view text);
  // False unless both texts parse; otherwise whether the first is not below the minimum.
  static bool isAtLeast(std::string_view version, std::string_view minimum);

  const std::vector<std::int64_t>& components() const { return components_; }

  friend std::strong_ordering operator<=>(const SemanticVersion& left, const SemanticVersion& right);
  friend bool operator==(const SemanticVersion& left, const SemanticVersion& right) {
    return (left <=> right) == std::strong_ordering::equal;
  }

 private:
  std::vector<std::int64_t> components_;
};

}  // namespace zelvora

template <>
struct std::hash<zelvora::SemanticVersion> {
  // Trailing zeros left out, so that equal versions hash alike.
  std::size_t operator()(const zelvora::SemanticVersion& version) const noexcept;
};
