// The fixed and adjustable kinds of a window: its style (chosen at creation), its level, sharing
// type and collection behaviour. Plain values, any thread.
#pragma once

#include <cstdint>

namespace zelvora::ui {

// Whether a window may become the key window.
enum class KeyPolicy {
  never,   // refuses key, whatever asks
  panel,   // becomes key when asked, without needing the application active
  normal,  // becomes key and activates the application
};

struct WindowStyle {
  bool titled = false;
  bool closable = false;
  bool resizable = false;
  bool utility = false;
  // Showing or clicking it never activates the application.
  bool nonActivating = false;
  KeyPolicy keyPolicy = KeyPolicy::normal;

  bool isBorderless() const { return !titled; }
  friend bool operator==(const WindowStyle&, const WindowStyle&) = default;
};

// Window levels as the interface writes them: a higher level always sorts above a lower one.
namespace WindowLevel {
inline constexpr int normal = 0;
inline constexpr int floating = 3;
inline constexpr int aboveFloating = 4;
inline constexpr int screenSaver = 1000;
}  // namespace WindowLevel

// Whether screen captures may show the window.
enum class SharingType { none, readOnly, readWrite };

// Raw collection-behaviour bits, kept as given; 337 is the overlay set (all spaces, stationary,
// ignores cycling, full-screen auxiliary).
namespace CollectionBehavior {
inline constexpr std::uint32_t canJoinAllSpaces = 1u << 0;
inline constexpr std::uint32_t moveToActiveSpace = 1u << 1;
inline constexpr std::uint32_t managed = 1u << 2;
inline constexpr std::uint32_t transient = 1u << 3;
inline constexpr std::uint32_t stationary = 1u << 4;
inline constexpr std::uint32_t ignoresCycle = 1u << 6;
inline constexpr std::uint32_t fullScreenAuxiliary = 1u << 8;
inline constexpr std::uint32_t overlay = 337;
}  // namespace CollectionBehavior

}  // namespace zelvora::ui
