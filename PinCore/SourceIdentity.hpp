// SourceIdentity: what a capture pin remembers of its source window (owning application, title,
// size, last window number) so that it can find the window again in a window list, also after
// the window's number changed. Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Point.hpp"

namespace zelvora {

struct AppWindow;

struct SourceIdentity {
  // The lowest score at which a window counts as the source window.
  static constexpr double matchThreshold = 0.5;

  std::optional<std::string> bundleID;
  std::string appName;
  std::optional<std::string> windowTitle;
  Size windowSize;
  std::optional<std::uint32_t> lastWindowID;

  SourceIdentity() = default;
  SourceIdentity(std::optional<std::string> bundleID, std::string appName, std::optional<std::string> windowTitle,
                 Size windowSize, std::optional<std::uint32_t> lastWindowID);
  // What is known of a window when a pin of it is made.
  explicit SourceIdentity(const AppWindow& window);

  // From 0 to 1: how well the window fits this identity. A window of another application scores 0.
  double matchScore(const AppWindow& window) const;
  // The best-scoring window at or above the threshold; the earliest of equal scores.
  std::optional<AppWindow> bestMatch(std::span<const AppWindow> windows) const;

  // Desktop widgets are drawn by one system process and are treated differently.
  bool isDesktopWidget() const;

  friend bool operator==(const SourceIdentity& left, const SourceIdentity& right);
};

// Stored as {"bundleID", "appName", "windowTitle", "windowSize": [w, h], "lastWindowID"}, the
// empty optional fields left out.
void to_json(nlohmann::json& json, const SourceIdentity& source);
SourceIdentity decodeValue(const coding::Reader& reader, std::type_identity<SourceIdentity>);

}  // namespace zelvora
