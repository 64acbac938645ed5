// StageIdentity: the fixed identity every stage display carries, so that the program can tell its
// own virtual displays from real ones and count what they leave behind. Plain constants.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zelvora::stage {

// The name written into every stage display's description; also the first prefix of the display
// profiles the system keeps for them.
inline constexpr std::string_view displayName = "Zelvora";

// The identity numbers written into every stage display's description.
inline constexpr std::uint32_t vendorNumber = 0x5A4C;
inline constexpr std::uint32_t productNumber = 0x5354;

// One serial number per stage display, so the stage never has more than eight.
inline constexpr std::array<std::uint32_t, 8> serialPool = {0x5A560001, 0x5A560002, 0x5A560003, 0x5A560004,
                                                            0x5A560005, 0x5A560006, 0x5A560007, 0x5A560008};

}  // namespace zelvora::stage
