// Uuid: a 128-bit identifier, written as upper-case text and read in either case. Any thread.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelvora {

class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil identifier, all zero bits.
  constexpr Uuid() = default;
  constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

  // A new random (version 4) identifier from the system's random source.
  static Uuid random();

  // Reads "8-4-4-4-12" hexadecimal text in either case; nothing for any other text.
  static std::optional<Uuid> parse(std::string_view text);

  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
  std::string text() const;

  const Bytes& bytes() const { return bytes_; }
  bool isNil() const { return *this == Uuid{}; }

  friend auto operator<=>(const Uuid&, const Uuid&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace zelvora

template <>
struct std::hash<zelvora::Uuid> {
  std::size_t operator()(const zelvora::Uuid& uuid) const noexcept;
};
