#include "Platform/Base/Uuid.hpp"

#include <random>

namespace zelvora {
namespace {

constexpr std::array<std::size_t, 4> kDashPositions{8, 13, 18, 23};
constexpr std::size_t kTextLength = 36;

int hexValue(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

bool isDashPosition(std::size_t index) {
  for (std::size_t position : kDashPositions) {
    if (position == index) return true;
  }
  return false;
}

}  // namespace

Uuid Uuid::random() {
  std::random_device device;  // getrandom(2) on Linux
  Bytes bytes;
  for (std::size_t index = 0; index < bytes.size(); index += 4) {
    const std::uint32_t word = device();
    for (std::size_t offset = 0; offset < 4; ++offset) {
      bytes[index + offset] = static_cast<std::uint8_t>(word >> (8 * offset));
    }
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != kTextLength) return std::nullopt;
  Bytes bytes{};
  std::size_t nibble = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (isDashPosition(index)) {
      if (text[index] != '-') return std::nullopt;
      continue;
    }
    const int value = hexValue(text[index]);
    if (value < 0) return std::nullopt;
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
    ++nibble;
  }
  return Uuid(bytes);
}

std::string Uuid::text() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string result;
  result.reserve(kTextLength);
  for (std::size_t index = 0; index < bytes_.size(); ++index) {
    if (index == 4 || index == 6 || index == 8 || index == 10) result.push_back('-');
    result.push_back(kDigits[bytes_[index] >> 4]);
    result.push_back(kDigits[bytes_[index] & 0x0F]);
  }
  return result;
}

}  // namespace zelvora

std::size_t std::hash<zelvora::Uuid>::operator()(const zelvora::Uuid& uuid) const noexcept {
  std::size_t seed = 0xcbf29ce484222325ULL;
  for (std::uint8_t byte : uuid.bytes()) {
    seed = (seed ^ byte) * 0x100000001b3ULL;
  }
  return seed;
}
